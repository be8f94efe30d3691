#pragma once
#include <vector>

#include "SkinBuilder.h"
#include "platform/gfx/Bitmap.h"

namespace skingen {

// Every picture at 1:1 on one sheet, each captioned with its name and size,
// in the order given, for a person to review the skin.
gfx::Bitmap MakeContactSheet(const std::vector<SkinPicture>& pictures, const SkinStyle& style);

} // namespace skingen
