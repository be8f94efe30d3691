#pragma once
#include <functional>
#include <utility>

namespace skin {

class CCoolSlider;

// A value the user sets with a slider and the program keeps: the value in
// use, the one a slider proposes while it is being moved, and what a commit
// does with a change (apply it, save it). The application owns one per
// setting (the interface hue, the TV volume, the equalizer's colour scheme)
// and lends it to the windows whose sliders set it; the sliders know nothing
// of what the value means.
//
//     skin::PendingSetting hue(ReadHue(), [this](int h) { ApplyHue(h); WriteHue(h); });
//     skin::Bind(hueSlider, hue); // moving proposes, letting go commits
class PendingSetting {
public:
    // When a commit runs the action: only for a value that changed, or on
    // every commit (a setting whose file is written each time it is let go).
    enum class CommitWhen { Changed, Always };
    using Action = std::function<void(int value)>;

    explicit PendingSetting(int value = 0, Action onCommit = {}, CommitWhen when = CommitWhen::Changed)
        : m_current(value), m_pending(value), m_onCommit(std::move(onCommit)), m_when(when)
    {
    }
    PendingSetting(const PendingSetting&) = delete;
    PendingSetting& operator=(const PendingSetting&) = delete;

    // The value last committed (or set).
    int Current() const { return m_current; }
    // The value a slider holds now; the current one when nothing is proposed.
    int Pending() const { return m_pending; }

    // Both become `value` and nobody is told: a value read from its file.
    void Set(int value) { m_current = m_pending = value; }
    void Propose(int value) { m_pending = value; }
    // The pending value becomes the current one and the action runs (when
    // the value changed, or always, as the setting was made). Returns
    // whether the value changed.
    bool Commit();

    void SetCommitAction(Action onCommit, CommitWhen when = CommitWhen::Changed)
    {
        m_onCommit = std::move(onCommit);
        m_when = when;
    }

private:
    int m_current;
    int m_pending;
    Action m_onCommit;
    CommitWhen m_when;
};

// The slider proposes every position the user moves it to and commits when
// let go (and after each key). The setting must outlive the slider.
void Bind(CCoolSlider& slider, PendingSetting& setting);

} // namespace skin
