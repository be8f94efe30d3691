/*
 * Records each window event a Probe receives as a text line in a shared Log, so a test can check
 * the order of events across several windows by filtering the log on a name prefix. A Probe counts
 * its erases and paints, fills its background only when given a colour, and passes a few handlers
 * on to std::function hooks a test may set, which can change what the handler returns or do more
 * work. Bench bundles a headless 1024x768 screen, a manual clock, a desktop built on both, and a
 * log. Members are built in declaration order, so the desktop is created after the screen and
 * clock it is handed.
 */
#pragma once
// A window that writes what happens to it into a shared log, and lets a test
// hook any handler. Fixture for the window layer's tests.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ManualClock.h"
#include "platform/ui/Window.h"

namespace uitest {

struct Log {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
    void Clear() { lines.clear(); }
    // Lines that start with the prefix, in order.
    std::vector<std::string> With(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};

// Formats a point as "x,y" with no space, e.g. {2, 2} gives "2,2", the form every logged
// coordinate uses.
inline std::string Pt(gfx::Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

class Probe : public ui::Window {
public:
    Probe(Log& log, std::string name, std::optional<gfx::Colour> fill = std::nullopt)
        : m_log(log), m_name(std::move(name)), m_fill(fill)
    {
    }
    // Destroys the window while the Probe's members still exist, so OnDestroy can still write to
    // m_log; the Log must outlive every Probe that refers to it.
    ~Probe() override { Destroy(); }

    const std::string& Name() const { return m_name; }
    void SetFill(gfx::Colour fill)
    {
        m_fill = fill;
        // Invalidates so the new colour shows at the next erase and paint.
        Invalidate();
    }
    int paints = 0;
    int erases = 0;
    // Clip of the most recent paint, letting a test check which area was repainted.
    gfx::Rect lastPaintClip{};

    // Hooks are optional; each handler checks for an empty function before calling it.
    std::function<bool(ui::Window& over)> onSetCursor;
    std::function<void(int id, ui::Window& from)> onCommand;
    std::function<void(int id)> onTimer;
    std::function<void(gfx::Point)> onLButtonDown;
    std::function<void(gfx::Rect&)> onMoving;
    std::function<void(const ui::KeyEvent&)> onKey;

    using ui::Window::NotifyOwner;

protected:
    bool OnEraseBackground(gfx::Painter& p) override
    {
        ++erases;
        m_log.Add(m_name + ".erase");
        // With no fill nothing is drawn, and the return value reports whether this handler erased
        // the background.
        if (m_fill) p.FillRect(ClientRect(), *m_fill);
        return m_fill.has_value();
    }
    void OnPaint(gfx::Painter& p) override
    {
        ++paints;
        lastPaintClip = p.Clip();
        m_log.Add(m_name + ".paint");
    }
    void OnMouseMove(gfx::Point p) override { m_log.Add(m_name + ".move " + Pt(p)); }
    void OnLButtonDown(gfx::Point p) override
    {
        m_log.Add(m_name + ".down " + Pt(p));
        if (onLButtonDown) onLButtonDown(p);
    }
    void OnLButtonUp(gfx::Point p) override { m_log.Add(m_name + ".up " + Pt(p)); }
    void OnLButtonDblClk(gfx::Point p) override { m_log.Add(m_name + ".dblclk " + Pt(p)); }
    void OnRButtonDown(gfx::Point p) override { m_log.Add(m_name + ".rdown " + Pt(p)); }
    void OnMouseEnter() override { m_log.Add(m_name + ".enter"); }
    void OnMouseLeave() override { m_log.Add(m_name + ".leave"); }
    bool OnSetCursor(ui::Window& over) override
    {
        m_log.Add(m_name + ".setcursor");
        if (onSetCursor) return onSetCursor(over);
        // With no hook set, the decision is left to the base window.
        return ui::Window::OnSetCursor(over);
    }
    void OnCommand(int id, ui::Window& from) override
    {
        m_log.Add(m_name + ".command " + std::to_string(id));
        if (onCommand) onCommand(id, from);
    }
    void OnTimer(int id) override
    {
        m_log.Add(m_name + ".timer " + std::to_string(id));
        if (onTimer) onTimer(id);
    }
    void OnKeyDown(const ui::KeyEvent& k) override
    {
        m_log.Add(m_name + ".key " + std::to_string(static_cast<int>(k.key)));
        if (onKey) onKey(k);
    }
    // Logs nothing, but the hook gets the proposed rectangle by reference and may change it before
    // the move is applied.
    void OnMoving(gfx::Rect& r) override
    {
        if (onMoving) onMoving(r);
    }
    void OnCaptionDragEnd() override { m_log.Add(m_name + ".dragend"); }
    void OnMove(gfx::Point p) override { m_log.Add(m_name + ".moved " + Pt(p)); }
    void OnActivate(bool active) override { m_log.Add(m_name + (active ? ".activate" : ".deactivate")); }
    void OnDestroy() override { m_log.Add(m_name + ".destroy"); }

private:
    Log& m_log;
    std::string m_name;
    std::optional<gfx::Colour> m_fill;
};

// A desktop on a headless screen and a hand-driven clock.
struct Bench {
    present::HeadlessPresenter screen{{1024, 768}};
    ui::ManualClock clock;
    ui::Desktop desktop{screen, clock};
    Log log;
};

} // namespace uitest
