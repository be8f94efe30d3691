#pragma once
#include <functional>
#include <string>
#include <vector>

#include "ArtCanvas.h"
#include "ChannelLists.h"
#include "SkinStyle.h"
#include "platform/gfx/Bitmap.h"
#include "resources/Layout.h"

namespace skingen {

struct SkinPicture {
    std::string name;
    gfx::Bitmap bitmap;
    resources::Loading loading = resources::Loading::Tinted;
};

// Draws every picture of the default skin from the layout tables: each
// window's background with the faces of its shown buttons in place, each
// button picture cut from that background (or drawn alone for hidden
// buttons), the status strips, the digital display and the channel groups.
class SkinBuilder {
public:
    explicit SkinBuilder(const SkinStyle& style);

    std::vector<SkinPicture> Build();

    // A channel group's picture beside the channel menu; the pack tool draws
    // imported groups with it too.
    gfx::Bitmap GroupPicture(const ChannelGroupArt& group) const;

private:
    // One window: background art, then faces, then the cut-outs.
    // `overFaces` draws what lies on top of the controls' faces.
    void BuildWindow(const resources::WindowLayout& window, ArtCanvas background,
                     const std::function<void(ArtCanvas&)>& overFaces = {});
    void DrawFace(ArtCanvas& c, const resources::ControlLayout& control, const gfx::Rect& where) const;
    void Add(std::string name, const ArtCanvas& art, resources::Loading loading);
    void Add(std::string name, gfx::Bitmap bitmap, resources::Loading loading);

    ArtCanvas TitleBar() const;
    ArtCanvas BottomBar() const;
    ArtCanvas ControlPanel() const;
    ArtCanvas StereoControlPanel() const;
    ArtCanvas MiniControlPanel() const;
    ArtCanvas MessageBox(bool exitConfirm) const;
    ArtCanvas Equalizer() const;
    ArtCanvas CdPlayer() const;
    ArtCanvas Radio() const;
    // Labels beside the self-drawn check boxes and above sliders.
    void ControlLabels(ArtCanvas& c, const resources::WindowLayout& window) const;
    void ModeLamps(ArtCanvas& c, bool stereo) const;
    void PowerLight(ArtCanvas& c, gfx::Point at) const;

    ArtCanvas StatusStrip(gfx::Size size, gfx::Point barOrigin, gfx::Size barSize, int step, int bars,
                          bool withSymbol) const;
    ArtCanvas ClockPane() const;
    gfx::Bitmap DigitStrip(gfx::Size cell, int glyphs) const;
    gfx::Bitmap AlphabetStrip() const;
    ArtCanvas NoCdCover() const;
    void GroupPictures();

    const SkinStyle& m_style;
    std::vector<SkinPicture> m_pictures;
};

} // namespace skingen
