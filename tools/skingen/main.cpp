// skingen: draws the default skin and writes it as the interface pack.
//
//   skingen --out <pack>            write the pack (pictures, channel lists)
//   skingen --sheet <file.png>      also write a contact sheet of every picture
//   skingen --picture <name> <png>  also write one picture at 1:1
//   skingen --hue <0..360>          show the review pictures as that interface hue tints them
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ChannelLists.h"
#include "ContactSheet.h"
#include "SkinBuilder.h"
#include "SkinStyle.h"
#include "pack/BmpFile.h"
#include "pack/HueTint.h"
#include "pack/PackWriter.h"
#include "platform/gfx/Picture.h"

namespace {

// Prints the synopsis to standard error and returns 2, the status for a bad command line; every
// malformed or missing argument ends here.
int Usage()
{
    std::fprintf(stderr,
                 "usage: skingen [--out PACK] [--sheet SHEET.png] [--picture NAME FILE.png]...\n"
                 "Draws the default Vantoro skin; writes the interface pack and review pictures.\n");
    return 2;
}

// Copies the characters of a text unchanged into a byte vector, the form a pack entry holds.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The picture as a window shows it at that hue setting.
gfx::Bitmap Tinted(const skingen::SkinPicture& p, int hue)
{
    gfx::Bitmap b = p.bitmap;
    // Pictures not marked for tinting, and any picture at the neutral hue, come back as the plain
    // copy made above.
    if (p.loading != resources::Loading::Tinted || hue == skin::kNeutralHue) return b;
    // Every pixel is rotated by itself, so the work grows with width times height.
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const gfx::Colour c = b.GetPixel(x, y);
            const skin::Rgb8 t = skin::RotateHue(static_cast<std::uint8_t>(gfx::RedOf(c)),
                                                 static_cast<std::uint8_t>(gfx::GreenOf(c)),
                                                 static_cast<std::uint8_t>(gfx::BlueOf(c)), hue);
            b.SetPixel(x, y, gfx::Rgb(t.r, t.g, t.b));
        }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    std::string packPath, sheetPath;
    int hue = skin::kNeutralHue;
    std::vector<std::pair<std::string, std::string>> singles;
    // Options may come in any order. A repeated --out, --sheet or --hue keeps the last value, and
    // each --picture adds one more name and file pair.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The "i + 1 < argc" tests send an option missing its value to Usage rather than reading
        // past argv.
        if (arg == "--out" && i + 1 < argc) {
            packPath = argv[++i];
        } else if (arg == "--sheet" && i + 1 < argc) {
            sheetPath = argv[++i];
        } else if (arg == "--hue" && i + 1 < argc) {
            hue = std::atoi(argv[++i]);
            if (hue < 0 || hue > 360) return Usage();
        } else if (arg == "--picture" && i + 2 < argc) {
            singles.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        } else {
            return Usage();
        }
    }
    // At least one output must be asked for; with none there would be nothing to draw for.
    if (packPath.empty() && sheetPath.empty() && singles.empty()) return Usage();

    const skingen::SkinStyle style;
    // A missing label font stops the run with status 1 before any drawing.
    if (style.LabelFont().IsNull()) {
        std::fprintf(stderr, "skingen: no sans font found through fontconfig; the skin needs one for its labels\n");
        return 1;
    }
    skingen::SkinBuilder builder(style);
    const std::vector<skingen::SkinPicture> pictures = builder.Build();

    if (!packPath.empty()) {
        std::vector<skin::PackFile> files;
        // Room for every picture plus the two channel lists.
        files.reserve(pictures.size() + 2);
        // Pictures go into the pack untinted, each as a 32-bit BMP under its own name.
        for (const skingen::SkinPicture& p : pictures) files.push_back({p.name, skin::EncodeBmp32(p.bitmap)});
        files.push_back({"channels.tv", Bytes(skingen::FormatChannelList(skingen::DefaultTvChannels()))});
        files.push_back({"channels.rd", Bytes(skingen::FormatChannelList(skingen::DefaultRadioStations()))});
        std::string error;
        // The pack is written before any review picture, so a later failure to write the sheet or
        // a single picture still leaves the pack in place.
        if (!skin::WritePack(packPath, files, &error)) {
            std::fprintf(stderr, "skingen: cannot write %s: %s\n", packPath.c_str(), error.c_str());
            return 1;
        }
    }
    // The review pictures show the hue asked for; the pack always holds the pictures as drawn.
    std::vector<skingen::SkinPicture> shown = pictures;
    // Tinting works on copies, so the pack written above keeps the colours as drawn.
    for (skingen::SkinPicture& p : shown) p.bitmap = Tinted(p, hue);
    if (!sheetPath.empty() && !gfx::WritePng(skingen::MakeContactSheet(shown, style), sheetPath)) {
        std::fprintf(stderr, "skingen: cannot write %s\n", sheetPath.c_str());
        return 1;
    }
    // Pairs are handled in the order given. The first that fails stops the run with status 1, and
    // PNGs already written stay.
    for (const auto& [name, path] : singles) {
        const skingen::SkinPicture* found = nullptr;
        for (const skingen::SkinPicture& p : shown)
            if (p.name == name) found = &p;
        if (!found) {
            std::fprintf(stderr, "skingen: the skin has no picture named %s\n", name.c_str());
            return 1;
        }
        if (!gfx::WritePng(found->bitmap, path)) {
            std::fprintf(stderr, "skingen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
