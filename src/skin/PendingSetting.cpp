/*
 * Keeps a proposed value apart from the one in use until commit, and wires a slider so moving it
 * proposes and letting go commits.
 */
#include "skin/PendingSetting.h"

#include "skin/CoolSlider.h"

namespace skin {

bool PendingSetting::Commit()
{
    const bool changed = m_pending != m_current;
    m_current = m_pending;
    // An empty action is skipped; with CommitWhen::Always it runs even when the value did not
    // change.
    if ((changed || m_when == CommitWhen::Always) && m_onCommit) m_onCommit(m_current);
    return changed;
}

void Bind(CCoolSlider& slider, PendingSetting& setting)
{
    slider.SetChangeHandler([&setting](int position) { setting.Propose(position); });
    slider.SetReleaseHandler([&setting](int) { setting.Commit(); });
}

} // namespace skin
