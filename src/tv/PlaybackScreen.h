#pragma once
#include "platform/ui/Window.h"

namespace skin {
class Registry;
}

namespace tv {

// The page of the video area where TV plays. For now it is the black page the
// player will be hosted on.
class CPlaybackScreen : public ui::Window {
public:
    explicit CPlaybackScreen(skin::Registry& registry);
    ~CPlaybackScreen() override;

protected:
    void OnCreate() override;
    bool OnEraseBackground(gfx::Painter& painter) override;
    void OnPaint(gfx::Painter& painter) override;
    void OnLButtonDown(gfx::Point p) override;

private:
    skin::Registry& m_registry;
};

} // namespace tv
