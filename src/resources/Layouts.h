#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "resources/Layout.h"

// Every window table in one list, for code that walks them all (the skin
// generator, the pack checks). A window itself includes its own header.
namespace resources {

std::span<const WindowLayout* const> AllWindowLayouts();

// One use of a pack picture by a window: its background, a control's picture or
// a further picture it loads.
struct PictureUse {
    const WindowLayout* window = nullptr;
    const ControlLayout* control = nullptr; // null for backgrounds and further pictures
    PictureLayout picture;
};

// Every use, in table order; a picture that several windows share appears once per use.
std::vector<PictureUse> AllPictureUses();

// Every picture once, at the first use's size; tinted when any use loads it tinted.
std::vector<PictureLayout> AllPictures();

} // namespace resources
