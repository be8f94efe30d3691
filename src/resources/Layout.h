#pragma once
#include <span>
#include <string_view>

#include "platform/gfx/Geometry.h"

// The shapes every window layout table is made of. A window reads its own
// table (for example resources::controlpanel::kLayout) to load its background,
// create its controls and place them; skingen reads the same tables to draw the
// default skin, so a position or size lives in exactly one place.
namespace resources {

enum class ControlKind {
    SkinButton,  // invisible hot area sized by its picture; the face is in the owner's background
    CheckButton, // self-drawn check box
    RadioButton, // self-drawn radio button
    PushButton,  // plain button of the dialog template
    Slider,      // custom-drawn track bar
    ComboBox,
    ListControl,
    TreeView,
    Edit,
    Static,        // label or holder of the dialog template
    PictureStatic, // static that shows a picture (status strips, frames)
    ClockDisplay,  // the digital display of the CD player
};

enum class Visibility {
    Shown,  // visible from initialisation on
    Hidden, // placed, then hidden at initialisation
    Idle,   // visible but with no command of its own; nothing depends on where it lies
};

// How a window loads a picture from the pack: re-coloured by the interface hue or as stored.
enum class Loading { Tinted, Plain };

struct ControlLayout {
    int id = 0;
    ControlKind kind = ControlKind::SkinButton;
    // Pack picture that gives the control its size; empty when the control has none.
    std::string_view picture;
    // Owner client coordinates. With a picture, the size is the picture's size.
    gfx::Rect rect;
    // Tooltip the control starts with; empty when it has none.
    std::string_view tooltip;
    // The caption the default skin writes on the face (text buttons) or beside
    // a self-drawn box; empty when the face carries a pictogram only.
    std::string_view label;
    Visibility visibility = Visibility::Shown;
    // How the picture is loaded; skin buttons always load theirs tinted.
    Loading loading = Loading::Tinted;

    constexpr bool IsShown() const { return visibility != Visibility::Hidden; }
};

// A pack picture a window loads besides its background and control pictures
// (glyph strips, status strips, the default cover).
struct PictureLayout {
    std::string_view name;
    gfx::Size size;
    Loading loading = Loading::Tinted;
};

struct WindowLayout {
    std::string_view className;
    // Background picture; the window takes its size. Empty for windows without one.
    std::string_view background;
    gfx::Size size;
    std::span<const ControlLayout> controls;
    std::span<const PictureLayout> pictures;
};

constexpr const ControlLayout* FindControl(const WindowLayout& window, int id)
{
    for (const ControlLayout& c : window.controls)
        if (c.id == id) return &c;
    return nullptr;
}

// The control of a window that shows a given picture, or null.
constexpr const ControlLayout* FindControlByPicture(const WindowLayout& window, std::string_view picture)
{
    for (const ControlLayout& c : window.controls)
        if (c.picture == picture) return &c;
    return nullptr;
}

constexpr gfx::Rect At(int x, int y, int width, int height) { return gfx::Rect::FromSize(x, y, width, height); }

} // namespace resources
