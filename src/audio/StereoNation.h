#pragma once
#include "platform/ui/Window.h"

namespace skin {
class Registry;
}

namespace audio {

// The audio side's page of the video area. The equalizer, the CD player and
// the radio window come to live on it; until then it is a black page.
class CStereoNation : public ui::Window {
public:
    explicit CStereoNation(skin::Registry& registry);
    ~CStereoNation() override;

protected:
    void OnCreate() override;
    void OnPaint(gfx::Painter& painter) override;

private:
    skin::Registry& m_registry;
};

} // namespace audio
