#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/Window.h"
#include "resources/Layout.h"
#include "skin/CoolSlider.h"
#include "skin/SkinButton.h"

namespace skin {

class Registry;

// The base of every skinned panel (the control panels, the bars, the mini
// panel, the equalizer, the message box): a window whose face is a pack
// picture tinted by the interface hue, with the skin's key colour left out,
// and the skin buttons and sliders of its layout table laid over it. What
// every panel does alike is done here once: loading and re-loading the
// background, the keyed erase, making the controls from the table and
// finding them again, and the set-cursor answer for its children. A panel
// adds its behaviour:
//
//     class CRadio : public skin::CSkinnedPanel {
//     public:
//         explicit CRadio(skin::Registry& r) : CSkinnedPanel(r, resources::radio::kLayout) {}
//     protected:
//         void OnCreate() override
//         {
//             CSkinnedPanel::OnCreate(); // class cursor, caption, background
//             CreateButtons({{kPlay, [this] { Play(); }}, {kStop, [this] { Stop(); }}});
//             skin::Bind(CreateSlider(kVolume, {.maximum = 100}), m_volume);
//         }
//     };
class CSkinnedPanel : public ui::Window {
public:
    // What a click on one of the table's buttons does.
    struct ButtonAction {
        int id = 0;
        std::function<void()> onClick;
    };
    // The values a slider of the table runs through.
    struct SliderRange {
        int minimum = 0;
        int maximum = 100;
        int ticFrequency = 1;
    };

    CSkinnedPanel(Registry& registry, const resources::WindowLayout& layout);
    ~CSkinnedPanel() override;

    // The pack picture the panel shows: its layout's background unless
    // another is set before Create. Empty: no picture.
    void SetBackgroundName(std::string name) { m_backgroundName = std::move(name); }
    const std::string& BackgroundName() const { return m_backgroundName; }
    const gfx::Bitmap& Background() const { return m_background; }

    // The panel's translucency. Unlike a plain window's it may be set before
    // Create, and is applied then.
    void SetAlpha(std::uint8_t alpha);

    // The controls made from the table, by id; null when there is none.
    CSkinButton* Button(int id);
    CCoolSlider* Slider(int id);

    // After a hue change: the background again at the current interface
    // hue, every slider's backdrop taken from it, whatever else the panel
    // draws from its pictures (OnReskin), and a repaint.
    void Reskin();

protected:
    const resources::WindowLayout& Layout() const { return *m_layout; }
    // For a panel with more than one form: the table to use, before Create.
    void SetLayout(const resources::WindowLayout& layout) { m_layout = &layout; }

    // The class cursor and caption of the program's windows, the
    // translucency and the background.
    void OnCreate() override;
    // The background without its key colour; a plain erase without one.
    bool OnEraseBackground(gfx::Painter& painter) override;
    // Over a button or a slider: the hand cursor and the buttons' tooltips.
    bool OnSetCursor(ui::Window& over) override;

    // Loads the background at the current interface hue (nothing for an
    // empty name), then lets the panel read what it needs from it.
    void LoadBackground();
    virtual void OnBackgroundLoaded() {}
    // The panel's part of Reskin, after the background and the sliders.
    virtual void OnReskin() {}

    // A skin button for every skin-button row of the table, in table order
    // (the order decides which lies on top where they overlap). A button
    // without an action sends its click to OnCommand.
    void CreateButtons(std::initializer_list<ButtonAction> actions = {});
    // The button of one row only.
    CSkinButton* CreateButton(int id, std::function<void()> onClick = {});
    // The slider of the row with this id, lying on the background (its
    // backdrop is the background under it), in `parent` when given, with
    // the panel as its owner.
    CCoolSlider& CreateSlider(int id, SliderRange range, ui::Window* parent = nullptr);
    // The buttons' pictures loaded again, which gives them their sizes.
    void ReloadButtonPictures();
    // Every button loses its pushed look (the pointer moved on the panel).
    void UnpushButtons();

    Registry& m_registry;

private:
    const resources::WindowLayout* m_layout;
    std::string m_backgroundName;
    std::optional<std::uint8_t> m_alpha;
    gfx::Bitmap m_background;
    std::vector<std::unique_ptr<CSkinButton>> m_buttons;
    std::vector<std::unique_ptr<CCoolSlider>> m_sliders;
};

} // namespace skin
