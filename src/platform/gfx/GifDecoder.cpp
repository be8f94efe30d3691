// GIF through giflib's record-by-record reading: only what comes before the
// first frame, and that frame, are read; the rest of an animation is never
// decoded or held.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gfx/Picture.h"
#include "platform/gfx/PictureCodecs.h"

namespace gfx::codecs {

namespace {

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length)
{
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    if (length <= 0) return 0;
    const std::size_t n = std::min(static_cast<std::size_t>(length), in->size - in->position);
    std::memcpy(out, in->data + in->position, n);
    in->position += n;
    return static_cast<int>(n);
}

struct CloseGif {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The picture is the logical screen with the first frame drawn on it at its
// place; what the frame leaves uncovered, and its transparent colour, are
// transparent.
Bitmap DrawFirstFrame(GifFileType& gif, int transparent)
{
    const GifImageDesc& frame = gif.Image;
    if (!SizeAcceptable(frame.Width, frame.Height)) return {};
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif.SColorMap;
    if (!colours || !colours->Colors || colours->ColorCount <= 0) return {};

    // The frame's rows come first and the screen-sized canvas only after
    // them: a file that promises a large screen but breaks off in its pixel
    // data ends here, before a picture of that size was made for nothing.
    const auto width = static_cast<std::size_t>(frame.Width);
    std::vector<GifPixelType> pixels;
    std::vector<int> rowOf; // the frame row of each line, in the order they came
    // An interlaced frame sends every 8th row from row 0, every 8th from 4,
    // every 4th from 2, then every 2nd from 1.
    static constexpr int kFirst[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    const int passes = frame.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int step = frame.Interlace ? kStep[pass] : 1;
        for (int y = frame.Interlace ? kFirst[pass] : 0; y < frame.Height; y += step) {
            const std::size_t at = pixels.size();
            pixels.resize(at + width);
            if (DGifGetLine(&gif, pixels.data() + at, frame.Width) == GIF_ERROR) return {};
            rowOf.push_back(y);
        }
    }

    Bitmap canvas;
    if (!Allocate(canvas, gif.SWidth, gif.SHeight)) return {};
    std::fill(canvas.Data(), canvas.Data() + static_cast<std::size_t>(canvas.Width()) * canvas.Height(), 0u);
    const int visible = std::min(frame.Width, canvas.Width() - frame.Left);
    for (std::size_t line = 0; line < rowOf.size(); ++line) {
        const int top = frame.Top + rowOf[line];
        if (top >= canvas.Height()) continue;
        std::uint32_t* row = canvas.Row(top);
        const GifPixelType* indices = pixels.data() + line * width;
        for (int x = 0; x < visible; ++x) {
            const int index = indices[x];
            // An index past the colour table is broken data; it stays transparent.
            if (index == transparent || index >= colours->ColorCount) continue;
            const GifColorType& c = colours->Colors[index];
            row[frame.Left + x] = 0xFF000000u | std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
        }
    }
    return canvas;
}

} // namespace

Bitmap DecodeGif(const std::uint8_t* data, std::size_t size)
{
    MemoryInput input{data, size, 0};
    int error = 0;
    const std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&input, ReadFromMemory, &error));
    if (!gif || !SizeAcceptable(gif->SWidth, gif->SHeight)) return {};
    int transparent = -1;
    while (true) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return {};
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return {};
            // A graphic control block: its length 4, flags, delay (2 bytes), transparent index.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return {};
            continue;
        }
        // The end before any frame, or a record giflib does not know: no picture.
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) == GIF_ERROR) return {};
        return DrawFirstFrame(*gif, transparent);
    }
}

} // namespace gfx::codecs
