#pragma once
#include <cstdint>
#include <ostream>

#include "platform/ui/Presenter.h"

namespace app {

// Passes everything on to the real presenter and, the first time a picture
// reaches the screen, writes one line with the wall-clock time in
// nanoseconds ("vantoro: first frame <ns>"), so a benchmark can tell how long
// start-up took. Used when VANTORO_TRACE_START=1.
class FirstFrameTrace final : public ui::Presenter {
public:
    FirstFrameTrace(ui::Presenter& inner, std::ostream& out) : m_inner(inner), m_out(out) {}

    static std::int64_t WallClockNanoseconds();

    gfx::Size ScreenSize() const override { return m_inner.ScreenSize(); }
    void Create(ui::SurfaceId id, const ui::SurfaceInfo& info) override { m_inner.Create(id, info); }
    void Destroy(ui::SurfaceId id) override { m_inner.Destroy(id); }
    void Place(ui::SurfaceId id, const gfx::Rect& screenRect) override { m_inner.Place(id, screenRect); }
    void Show(ui::SurfaceId id, bool show) override { m_inner.Show(id, show); }
    void SetTitle(ui::SurfaceId id, const std::string& title) override { m_inner.SetTitle(id, title); }
    void Restack(std::span<const StackEntry> bottomToTop) override { m_inner.Restack(bottomToTop); }
    void Activate(ui::SurfaceId id) override { m_inner.Activate(id); }
    void SetAlpha(ui::SurfaceId id, std::uint8_t alpha) override { m_inner.SetAlpha(id, alpha); }
    void SetMinimised(ui::SurfaceId id, bool minimised) override { m_inner.SetMinimised(id, minimised); }
    void Present(ui::SurfaceId id, const gfx::Bitmap& picture, std::span<const gfx::Rect> dirty) override;
    bool GrabInput(ui::SurfaceId owner) override { return m_inner.GrabInput(owner); }
    void ReleaseGrab() override { m_inner.ReleaseGrab(); }
    void DefineCursor(ui::CursorId id, const gfx::Bitmap& picture, gfx::Point hotSpot) override
    {
        m_inner.DefineCursor(id, picture, hotSpot);
    }
    void SetCursor(ui::CursorId id) override { m_inner.SetCursor(id); }
    std::vector<ui::InputEvent> WaitEvents(std::optional<int> timeoutMs) override
    {
        return m_inner.WaitEvents(timeoutMs);
    }
    void Wake() override { m_inner.Wake(); }

private:
    ui::Presenter& m_inner;
    std::ostream& m_out;
    bool m_traced = false;
};

} // namespace app
