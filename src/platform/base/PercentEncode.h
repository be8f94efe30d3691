#pragma once
#include <string>
#include <string_view>

#include "platform/base/Ascii.h"

namespace base {

// Percent-encodes every byte but ASCII letters, digits and "-._~" (and the
// bytes of `keep`), with upper-case hex digits, so any text (a search word,
// an artist with "&" or "/" in the name, UTF-8) stands in a query string or
// address path as one value.
inline std::string PercentEncode(std::string_view text, std::string_view keep = {})
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const bool plain = IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
                           keep.find(c) != std::string_view::npos;
        if (plain) {
            out += c;
        } else {
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

} // namespace base
