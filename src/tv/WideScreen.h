#pragma once
#include "platform/ui/Window.h"

namespace skin {
class Registry;
}

namespace tv {

// A container twice as tall as what the user sees, holding two pages one above
// the other. Switching pages slides the whole container inside its parent,
// which clips it, 8 pixels every 10 ms. The video area and the control strip
// each have one and always slide as a pair in opposite directions; the pair
// shares the registry's scroll status, which is -1 only when both are at rest.
class CWideScreen : public ui::Window {
public:
    static constexpr int kSlideTimer = 0;
    static constexpr int kSlidePeriodMs = 10;
    static constexpr int kSlideStep = 8;

    explicit CWideScreen(skin::Registry& registry);
    ~CWideScreen() override;

    void SetViewWidth(int width) { m_viewWidth = width; }
    void SetViewHeight(int height) { m_viewHeight = height; }
    void SetOffset(int offset) { m_offset = offset; }
    int ViewWidth() const { return m_viewWidth; }
    int ViewHeight() const { return m_viewHeight; }
    // 0 shows the upper page, the view height the lower one.
    int Offset() const { return m_offset; }
    bool IsMovingUp() const { return m_movingUp; }
    bool IsMovingDown() const { return m_movingDown; }
    bool IsSliding() const { return m_movingUp || m_movingDown; }

    // Starts a slide that brings the lower page into sight. False, and
    // nothing happens, while a slide runs.
    bool MoveDown();
    // The mirror image: brings the upper page into sight.
    bool MoveUP();

protected:
    void OnCreate() override;
    void OnPaint(gfx::Painter& painter) override;
    void OnTimer(int id) override;

private:
    void StepDown();
    void StepUp();
    void SettleAtOffset();
    void FinishSlide();

    skin::Registry& m_registry;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    int m_offset = 0;
    bool m_movingUp = false;
    bool m_movingDown = false;
    int m_upAccumulator = 0;   // 0 or negative
    int m_downAccumulator = 0; // 0 or positive
};

} // namespace tv
