#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Character classes and case folding of plain ASCII. Every text we compare
// this way (pack entry names, URL schemes, playlist tags, configuration keys)
// is defined in ASCII, and the <cctype> functions follow the process locale:
// under a Latin-1 locale they would fold or accept bytes above 127, which
// here belong to UTF-8 sequences and must pass through untouched.
namespace base {

constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiAlpha(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }
constexpr bool IsAsciiHexDigit(char c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The C locale's white space: blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr char AsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return IsAsciiLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string AsciiLowered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

inline std::string AsciiUppered(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = AsciiUpper(c);
    return out;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

constexpr bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// Where `needle` first stands in `haystack` from `from` on, ignoring ASCII
// case; npos when nowhere. An empty needle is found at `from` (when that is
// inside the text or at its end), as std::string_view::find has it.
constexpr std::size_t FindIgnoringAsciiCase(std::string_view haystack, std::string_view needle, std::size_t from = 0)
{
    if (from > haystack.size() || needle.size() > haystack.size() - from) return std::string_view::npos;
    for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i)
        if (EqualsIgnoringAsciiCase(haystack.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

} // namespace base
