#pragma once
// A desktop on a headless screen with a hand-driven clock, a fresh registry
// and a small interface pack written by the test, plus an owner window that
// behaves as every skinned window does towards its controls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pack/BmpFile.h"
#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"
#include "platform/gfx/Bitmap.h"
#include "platform/present/headless/HeadlessPresenter.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/ManualClock.h"
#include "platform/ui/Window.h"
#include "skin/Registry.h"
#include "skin/SkinCursor.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

namespace skintest {

// A pack picture of one colour.
inline skin::PackFile Picture(std::string name, int width, int height, gfx::Colour colour)
{
    return {std::move(name), skin::EncodeBmp32(gfx::Bitmap(width, height, colour))};
}

// A top-level window that owns skin controls: it answers the set-cursor
// question with the shared helper, logs commands and scroll notices, and
// fills itself with one colour so what its controls draw stands out.
class Owner : public ui::Window {
public:
    Owner(skin::Registry& registry, gfx::Colour fill = gfx::Rgb(40, 40, 120)) : m_registry(registry), m_fill(fill) {}
    ~Owner() override { Destroy(); }

    std::vector<int> commands;
    int scrolls = 0;
    std::function<void(ui::Window& from)> onScroll;

protected:
    bool OnEraseBackground(gfx::Painter& p) override
    {
        p.FillRect(ClientRect(), m_fill);
        return true;
    }
    bool OnSetCursor(ui::Window& over) override
    {
        return skin::HandleSkinSetCursor(over, m_registry) || ui::Window::OnSetCursor(over);
    }
    void OnCommand(int id, ui::Window&) override { commands.push_back(id); }
    void OnHScroll(ui::Window& from) override { Scrolled(from); }
    void OnVScroll(ui::Window& from) override { Scrolled(from); }

private:
    void Scrolled(ui::Window& from)
    {
        ++scrolls;
        if (onScroll) onScroll(from);
    }

    skin::Registry& m_registry;
    gfx::Colour m_fill;
};

struct Bench {
    explicit Bench(const std::vector<skin::PackFile>& files = {})
    {
        const std::string path = folder.Path("kwb.int");
        std::string error;
        EXPECT_TRUE(skin::WritePack(path, files, &error)) << error;
        auto index = skin::ReadPackIndex(path, &error);
        EXPECT_TRUE(index.has_value()) << error;
        if (index) registry.packIndex = std::move(*index);
    }

    // Moves the pointer in steps of one pixel, as a real mouse reports it.
    void MoveTo(gfx::Point from, gfx::Point to)
    {
        const int steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
        for (int i = 1; i <= steps; ++i)
            screen.MouseMove({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        desktop.Pump();
    }
    void Move(gfx::Point to)
    {
        screen.MouseMove(to);
        desktop.Pump();
    }
    void Click(gfx::Point at)
    {
        screen.Click(at);
        desktop.Pump();
    }

    support::TempFolder folder;
    present::HeadlessPresenter screen{{800, 600}};
    ui::ManualClock clock;
    ui::Desktop desktop{screen, clock};
    skin::Registry registry;
};

} // namespace skintest
