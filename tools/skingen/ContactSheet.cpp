/*
 * Lays every skin picture out on one grey sheet in two passes. The first pass flows pictures left
 * to right into rows and records each position; the sheet is then allocated at the height that
 * pass reached. The second pass copies each bitmap at 1:1 and writes its caption just below it.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <string>

#include "platform/gfx/Painter.h"

namespace skingen {

namespace {

std::string Caption(const SkinPicture& p)
{
    // For a 40 x 20 picture named a.bmp this gives "a.bmp  40 x 20", with "  plain" appended only
    // for plain loading.
    return p.name + "  " + std::to_string(p.bitmap.Width()) + " x " + std::to_string(p.bitmap.Height()) +
           (p.loading == resources::Loading::Plain ? "  plain" : "");
}

} // namespace

gfx::Bitmap MakeContactSheet(const std::vector<SkinPicture>& pictures, const SkinStyle& style)
{
    constexpr int kMargin = 16;
    constexpr int kGap = 14;
    constexpr int kCaption = 15;
    // Leaves 1024 pixels between the margins, so the sheet is 1056 wide.
    constexpr int kWidth = 1024 + 2 * kMargin;
    const gfx::Font& font = style.ButtonFont();

    // Flow the pictures into rows in the order given.
    struct Placed {
        const SkinPicture* picture;
        gfx::Point at;
    };
    std::vector<Placed> placed;
    int x = kMargin, y = kMargin, rowHeight = 0;
    for (const SkinPicture& p : pictures) {
        // A cell is as wide as the wider of the picture and its caption, so a long caption never
        // runs into the next picture.
        const int w = std::max(p.bitmap.Width(), font.Measure(Caption(p)).cx);
        // Wraps only when the row already holds something, so a picture wider than the sheet still
        // sits alone at the left margin.
        if (x > kMargin && x + w > kWidth - kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&p, {x, y}});
        x += w + kGap;
        rowHeight = std::max(rowHeight, p.bitmap.Height() + kCaption);
    }
    // The last row's height was never added to y, so it is added here along with the bottom
    // margin. With no pictures the sheet is 32 pixels high.
    const int height = y + rowHeight + kMargin;

    gfx::Bitmap sheet(kWidth, height, gfx::Bitmap::ToPixel(gfx::Rgb(92, 96, 104)));
    gfx::Painter painter(sheet);
    for (const Placed& pl : placed) {
        const gfx::Bitmap& b = pl.picture->bitmap;
        painter.BitBlt(pl.at.x, pl.at.y, b.Width(), b.Height(), b, 0, 0);
        painter.DrawText(Caption(*pl.picture), gfx::Rect::FromSize(pl.at.x, pl.at.y + b.Height() + 1, kWidth, kCaption), font,
                         gfx::Rgb(236, 236, 236), gfx::kTextLeft | gfx::kTextSingleLine);
    }
    return sheet;
}

} // namespace skingen
