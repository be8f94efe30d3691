#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/base/Ascii.h"

namespace {

// One row per byte class: what each helper must say of it. Bytes above 127
// are never letters, digits or space, and never change case, whatever the
// locale says.
struct CharCase {
    unsigned char c;
    bool alpha, digit, hex, space;
    char lower, upper;
};

constexpr CharCase kChars[] = {
    {'A', true, false, true, false, 'a', 'A'},
    {'Z', true, false, false, false, 'z', 'Z'},
    {'a', true, false, true, false, 'a', 'A'},
    {'z', true, false, false, false, 'z', 'Z'},
    {'F', true, false, true, false, 'f', 'F'},
    {'G', true, false, false, false, 'g', 'G'},
    {'0', false, true, true, false, '0', '0'},
    {'9', false, true, true, false, '9', '9'},
    {'@', false, false, false, false, '@', '@'}, // just below 'A'
    {'[', false, false, false, false, '[', '['}, // just above 'Z'
    {'`', false, false, false, false, '`', '`'}, // just below 'a'
    {'{', false, false, false, false, '{', '{'}, // just above 'z'
    {' ', false, false, false, true, ' ', ' '},
    {'\t', false, false, false, true, '\t', '\t'},
    {'\n', false, false, false, true, '\n', '\n'},
    {'\v', false, false, false, true, '\v', '\v'},
    {'\f', false, false, false, true, '\f', '\f'},
    {'\r', false, false, false, true, '\r', '\r'},
    {'\0', false, false, false, false, '\0', '\0'},
    {0x08, false, false, false, false, 0x08, 0x08},
    {0x0E, false, false, false, false, 0x0E, 0x0E},
    {0x7F, false, false, false, false, 0x7F, 0x7F},
    // Latin-1 letters and spaces, and the bytes of UTF-8 sequences.
    {0x80, false, false, false, false, '\x80', '\x80'},
    {0x85, false, false, false, false, '\x85', '\x85'}, // NEL
    {0xA0, false, false, false, false, '\xA0', '\xA0'}, // no-break space
    {0xC0, false, false, false, false, '\xC0', '\xC0'}, // À
    {0xC9, false, false, false, false, '\xC9', '\xC9'}, // É
    {0xE9, false, false, false, false, '\xE9', '\xE9'}, // é
    {0xFF, false, false, false, false, '\xFF', '\xFF'}, // ÿ
};

void CheckChars()
{
    for (const CharCase& k : kChars) {
        const char c = static_cast<char>(k.c);
        SCOPED_TRACE(testing::Message() << "byte " << static_cast<int>(k.c));
        EXPECT_EQ(base::IsAsciiAlpha(c), k.alpha);
        EXPECT_EQ(base::IsAsciiDigit(c), k.digit);
        EXPECT_EQ(base::IsAsciiAlnum(c), k.alpha || k.digit);
        EXPECT_EQ(base::IsAsciiHexDigit(c), k.hex);
        EXPECT_EQ(base::IsAsciiSpace(c), k.space);
        EXPECT_EQ(base::AsciiLower(c), k.lower);
        EXPECT_EQ(base::AsciiUpper(c), k.upper);
        EXPECT_EQ(base::IsAsciiUpper(c), k.alpha && k.upper == c);
        EXPECT_EQ(base::IsAsciiLower(c), k.alpha && k.lower == c);
    }
}

TEST(Ascii, ClassifiesAndFoldsOnlyPlainAscii)
{
    CheckChars();
    // The answers hold under a locale whose <cctype> would call some of the
    // high bytes letters or spaces (where the machine has one).
    for (const char* name : {"C.UTF-8", "en_US.ISO-8859-1", "de_DE.ISO-8859-1", "en_US.UTF-8"}) {
        const std::string saved = std::setlocale(LC_CTYPE, nullptr);
        if (!std::setlocale(LC_CTYPE, name)) continue;
        SCOPED_TRACE(name);
        CheckChars();
        std::setlocale(LC_CTYPE, saved.c_str());
    }
}

TEST(Ascii, EveryByteFoldsToItselfOrItsAsciiPartner)
{
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (!letter) {
            EXPECT_EQ(base::AsciiLower(c), c) << b;
            EXPECT_EQ(base::AsciiUpper(c), c) << b;
        }
        EXPECT_EQ(base::AsciiLower(base::AsciiUpper(c)), base::AsciiLower(c)) << b;
    }
}

TEST(Ascii, ComparesAndFindsIgnoringCase)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case equalCases[] = {
        {"", "", true},
        {"channels.tv", "CHANNELS.TV", true},
        {"Channels.Tv", "cHANNELS.tV", true},
        {"channels.tv", "channels.t", false},
        {"a", "b", false},
        {"@", "`", false}, // differ by the case bit, but are no letters
        {"[", "{", false},
        {"caf\xC3\xA9", "CAF\xC3\xA9", true},  // the UTF-8 bytes compare as they are
        {"caf\xC3\xA9", "CAF\xC3\x89", false}, // é and É are different names here
        {"\xE9", "\xC9", false},               // Latin-1 é and É, likewise
        {std::string_view("a\0b", 3), std::string_view("A\0B", 3), true},
    };
    for (const Case& c : equalCases) {
        EXPECT_EQ(base::EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
        EXPECT_EQ(base::EqualsIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " ~ " << c.a;
    }

    EXPECT_TRUE(base::StartsWithIgnoringAsciiCase("#extinf:-1,News", "#EXTINF:"));
    EXPECT_TRUE(base::StartsWithIgnoringAsciiCase("#EXTINF:", "#EXTINF:"));
    EXPECT_FALSE(base::StartsWithIgnoringAsciiCase("#EXTINF", "#EXTINF:"));
    EXPECT_TRUE(base::StartsWithIgnoringAsciiCase("anything", ""));

    struct Find {
        std::string_view haystack, needle;
        std::size_t from, at;
    };
    constexpr auto npos = std::string_view::npos;
    const Find finds[] = {
        {"World News Today", "news", 0, 6},
        {"World News Today", "NEWS", 7, npos},
        {"newsnews", "NEWS", 1, 4},
        {"abc", "", 0, 0},
        {"abc", "", 3, 3},
        {"abc", "", 4, npos},
        {"abc", "abcd", 0, npos},
        {"", "a", 0, npos},
        {"\xC3\xA9t\xC3\xA9", "T", 0, 2},
        {"\xC9T\xC9", "\xE9", 0, npos},
    };
    for (const Find& f : finds)
        EXPECT_EQ(base::FindIgnoringAsciiCase(f.haystack, f.needle, f.from), f.at) << f.haystack << " / " << f.needle;

    EXPECT_EQ(base::AsciiLowered("HTTPS \xC3\x89T\xC3\x89"), "https \xC3\x89t\xC3\x89");
    EXPECT_EQ(base::AsciiUppered("site_base \xE9"), "SITE_BASE \xE9");
}

static_assert(base::EqualsIgnoringAsciiCase("KWB.INT", "kwb.int"));
static_assert(base::FindIgnoringAsciiCase("Sport Extra", "EXTRA") == 6);

} // namespace
