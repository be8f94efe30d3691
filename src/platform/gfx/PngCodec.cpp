// PNG through libpng. libpng reports errors by longjmp, so every function
// here that calls it keeps nothing with a destructor in its own frame: the
// picture and the output bytes live with the caller.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "platform/gfx/Picture.h"
#include "platform/gfx/PictureCodecs.h"

namespace gfx::codecs {

namespace {

// Ancillary chunks (text, colour profiles...) are read whole into memory; a
// real picture's are a few kilobytes, a hostile one may claim gigabytes.
constexpr png_alloc_size_t kMaxChunkBytes = 4u << 20;
constexpr png_uint_32 kMaxAncillaryChunks = 256;

struct MemoryInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > in->size - in->position) png_error(png, "picture cut short");
    std::memcpy(out, in->data + in->position, length);
    in->position += length;
}

void WriteToMemory(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void FlushNothing(png_structp) {}

[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void IgnoreWarning(png_structp, png_const_charp) {}

bool DecodeInto(MemoryInput& input, Bitmap& picture)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_chunk_cache_max(png, kMaxAncillaryChunks);
    png_set_read_fn(png, &input, ReadFromMemory);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!SizeAcceptable(width, height)) png_error(png, "picture too large");

    // Whatever the stored form, rows come out as B, G, R, A bytes: the
    // memory layout of a Bitmap pixel.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) png_error(png, "unexpected row layout");

    if (!Allocate(picture, static_cast<int>(width), static_cast<int>(height))) png_error(png, "out of memory");
    // Interlaced pictures come in passes over the same rows.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, reinterpret_cast<png_bytep>(picture.Row(static_cast<int>(y))), nullptr);
    // The chunks after the pixels say nothing that is shown; they are not read.
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool EncodeInto(const Bitmap& bitmap, bool keepAlpha, std::vector<std::uint8_t>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, IgnoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, WriteToMemory, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 8,
                 keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are given as Bitmap pixels, B, G, R, A bytes; without alpha the
    // fourth byte is left out.
    png_set_bgr(png);
    if (!keepAlpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < bitmap.Height(); ++y) png_write_row(png, reinterpret_cast<png_const_bytep>(bitmap.Row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool SizeAcceptable(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

bool Allocate(Bitmap& bitmap, int width, int height) noexcept
{
    try {
        bitmap = Bitmap(width, height);
        return true;
    } catch (const std::bad_alloc&) {
        bitmap = Bitmap();
        return false;
    }
}

Bitmap DecodePng(const std::uint8_t* data, std::size_t size)
{
    MemoryInput input{data, size, 0};
    Bitmap picture;
    if (!DecodeInto(input, picture)) return {};
    return picture;
}

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, bool keepAlpha)
{
    std::vector<std::uint8_t> out;
    if (bitmap.IsNull() || !EncodeInto(bitmap, keepAlpha, out)) out.clear();
    return out;
}

} // namespace gfx::codecs
