// Pictures from outside (group pictures in shared packs, album covers from
// the internet) through the graphics layer's decoder: BMP, JPEG, PNG and GIF,
// told apart by their content. Whatever it is given, the decoder returns in
// time with nothing or with a picture inside its size limits.
#include "FuzzSupport.h"
#include "platform/gfx/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const gfx::Bitmap picture = gfx::DecodePicture(data, size);
    if (picture.IsNull()) return 0;
    const long long width = picture.Width();
    const long long height = picture.Height();
    if (width > gfx::kMaxPictureSide || height > gfx::kMaxPictureSide || width * height > gfx::kMaxPicturePixels)
        fuzz::Fail("a picture of %lld x %lld came through", width, height);
    return 0;
}
