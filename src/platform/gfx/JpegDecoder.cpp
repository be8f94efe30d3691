// JPEG through libjpeg-turbo. The library reports errors by longjmp, so the
// frames between the jump and its target hold nothing with a destructor: the
// picture lives with the caller, and the work after the jump point is done in
// a function of its own.
#include <cstdio> // the library's header needs FILE

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>

#include "platform/gfx/Picture.h"
#include "platform/gfx/PictureCodecs.h"

namespace gfx::codecs {

namespace {

// The library's own buffers: a progressive picture keeps every coefficient of
// the whole picture, two bytes for each of up to four components a pixel.
constexpr long kMaxJpegMemory = static_cast<long>(kMaxPicturePixels) * 8;
// Every scan of a progressive picture is a pass over all of it; real ones
// have about ten, a hostile one thousands of tiny ones.
constexpr int kMaxScans = 256;

struct ErrorHandler {
    jpeg_error_mgr manager; // first: the library's pointer to it is a pointer to this
    std::jmp_buf jump;
};

[[noreturn]] void Fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ErrorHandler*>(cinfo->err)->jump, 1); }

// Data that runs out is padded with grey and called a picture by the library;
// we refuse it. Other warnings (stray bytes before a marker and the like) are
// common in pictures that show perfectly well.
void OnMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0) return; // trace messages
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) Fail(cinfo);
}

void LimitScans(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        Fail(cinfo);
}

void Decode(jpeg_decompress_struct& cinfo, Bitmap& picture)
{
    j_common_ptr common = reinterpret_cast<j_common_ptr>(&cinfo);
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeAcceptable(cinfo.image_width, cinfo.image_height)) Fail(common);
    // Four bytes a pixel in the memory layout of a Bitmap (B, G, R, then 0xFF),
    // straight from the library; CMYK pictures are converted here.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
        cinfo.output_components != 4)
        Fail(common);
    const int width = static_cast<int>(cinfo.output_width);
    if (!Allocate(picture, width, static_cast<int>(cinfo.output_height))) Fail(common);
    JSAMPARRAY inks = cmyk ? (*cinfo.mem->alloc_sarray)(common, JPOOL_IMAGE, cinfo.output_width * 4, 1) : nullptr;
    while (cinfo.output_scanline < cinfo.output_height) {
        std::uint32_t* row = picture.Row(static_cast<int>(cinfo.output_scanline));
        JSAMPROW target = cmyk ? inks[0] : reinterpret_cast<JSAMPROW>(row);
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1) Fail(common);
        if (!cmyk) continue;
        // Adobe's pictures store the inks inverted, which most CMYK JPEGs are.
        const unsigned flip = cinfo.saw_Adobe_marker ? 0 : 255;
        for (int x = 0; x < width; ++x) {
            const JSAMPLE* ink = target + 4 * x;
            const unsigned k = ink[3] ^ flip;
            const unsigned r = (ink[0] ^ flip) * k / 255;
            const unsigned g = (ink[1] ^ flip) * k / 255;
            const unsigned b = (ink[2] ^ flip) * k / 255;
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    // What follows the last row (markers, the end mark) shows nothing; it is not read.
}

bool DecodeInto(const std::uint8_t* data, std::size_t size, Bitmap& picture)
{
    jpeg_decompress_struct cinfo{};
    ErrorHandler errors{};
    jpeg_progress_mgr progress{};
    cinfo.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Fail;
    errors.manager.emit_message = OnMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    progress.progress_monitor = LimitScans;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    Decode(cinfo, picture);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

Bitmap DecodeJpeg(const std::uint8_t* data, std::size_t size)
{
    Bitmap picture;
    if (!DecodeInto(data, size, picture)) return {};
    return picture;
}

} // namespace gfx::codecs
