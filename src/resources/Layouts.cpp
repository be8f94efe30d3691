/*
 * Gathers every window table into one fixed list and derives the pack's picture inventory from it.
 * AllPictureUses walks that list in order, recording each background, each control picture and
 * each further picture. AllPictures then folds those uses by name.
 */
#include "resources/Layouts.h"

#include <algorithm>

#include "resources/CanvasLayout.h"
#include "resources/ControlPanelLayout.h"
#include "resources/MessageBoxLayout.h"
#include "resources/MiniControlPanelLayout.h"
#include "resources/StereoLayout.h"

namespace resources {

namespace {

// This order is the order of AllPictureUses, so it decides which window's size AllPictures keeps
// for a shared picture.
constexpr const WindowLayout* kWindows[] = {
    &canvas::kCanvas,
    &canvas::kControlCanvas,
    &titlebar::kLayout,
    &bottombar::kLayout,
    &controlpanel::kLayout,
    &stereocontrolpanel::kLayout,
    &minicontrolpanel::kLayout,
    &messagebox::kExitConfirm,
    &messagebox::kAlreadyRunning,
    &stereoview::kLayout,
    &equalizer::kLayout,
    &cdplayer::kLayout,
    &radio::kLayout,
};

} // namespace

std::span<const WindowLayout* const> AllWindowLayouts() { return kWindows; }

std::vector<PictureUse> AllPictureUses()
{
    std::vector<PictureUse> uses;
    for (const WindowLayout* w : kWindows) {
        // A background takes the window's size and counts as tinted.
        if (!w->background.empty()) uses.push_back({w, nullptr, {w->background, w->size, Loading::Tinted}});
        // Controls with an empty picture add no use, such as the radio's template-sized buttons.
        for (const ControlLayout& c : w->controls)
            if (!c.picture.empty())
                uses.push_back({w, &c, {c.picture, {c.rect.Width(), c.rect.Height()}, c.loading}});
        for (const PictureLayout& p : w->pictures) uses.push_back({w, nullptr, p});
    }
    return uses;
}

std::vector<PictureLayout> AllPictures()
{
    std::vector<PictureLayout> pictures;
    for (const PictureUse& use : AllPictureUses()) {
        auto same = std::find_if(pictures.begin(), pictures.end(),
                                 [&](const PictureLayout& p) { return p.name == use.picture.name; });
        // A repeated name keeps the first size, and loading only ever moves to tinted. One tinted
        // use therefore wins over any number of plain ones.
        if (same == pictures.end())
            pictures.push_back(use.picture);
        else if (use.picture.loading == Loading::Tinted)
            same->loading = Loading::Tinted;
    }
    return pictures;
}

} // namespace resources
