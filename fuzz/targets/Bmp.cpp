// A ".bmp" file, as the pack loaders decode it: plain, and re-coloured at a
// hue taken from the file header's two reserved words, which no reader uses.
// A picture that decodes must come back the same through the 32-bit writer
// ("vantoro-pack extract --hue" and the group pictures write with it).
#include <vector>

#include "FuzzSupport.h"
#include "pack/BmpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto info = skin::ReadBmpInfo(data, size);
    const gfx::Bitmap plain = skin::DecodeBmp(data, size);
    if (plain.IsNull() != !info) fuzz::Fail("the decoder and the header check disagree");
    const int hue = size >= 8 ? fuzz::HueFrom(base::ReadLe16(data + 6)) : fuzz::HueFrom(0);
    std::vector<std::uint8_t> dib;
    const gfx::Bitmap tinted = skin::DecodeTintedBmp(data, size, hue, &dib);
    if (!info) {
        if (!tinted.IsNull()) fuzz::Fail("a picture the header check refuses was re-coloured");
        return 0;
    }

    if (plain.Width() != info->width || plain.Height() != info->height)
        fuzz::Fail("decoded %d x %d, the header says %d x %d", plain.Width(), plain.Height(), info->width,
                   info->height);
    if (info->IsPaletted() != tinted.IsNull()) fuzz::Fail("only pictures with a colour table go without a tint");
    if (!tinted.IsNull()) {
        if (tinted.Width() != plain.Width() || tinted.Height() != plain.Height())
            fuzz::Fail("the tinted picture has another size");
        if (dib.size() != 40 + (size - info->pixelOffset))
            fuzz::Fail("the re-coloured buffer has %zu bytes", dib.size());
    }

    const std::vector<std::uint8_t> file = skin::EncodeBmp32(plain);
    const gfx::Bitmap back = skin::DecodeBmp(file.data(), file.size());
    if (!(back == plain)) fuzz::Fail("the written picture reads back changed");
    return 0;
}
