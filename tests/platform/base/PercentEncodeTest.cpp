#include <gtest/gtest.h>

#include <string>

#include "platform/base/PercentEncode.h"

namespace {

// What the radio's web search, the CD store search, the album service, the
// CDDB hello and the file addresses put into their addresses.
struct EncodeCase {
    std::string text;
    std::string keep;
    std::string encoded;
};

const EncodeCase kCases[] = {
    {"", "", ""},
    {"AZaz09-._~", "", "AZaz09-._~"},
    {"AC/DC & Friends", "", "AC%2FDC%20%26%20Friends"},
    {"a+b=c?d#e%f", "", "a%2Bb%3Dc%3Fd%23e%25f"},
    {"Bj\xC3\xB6rk", "", "Bj%C3%B6rk"},                  // UTF-8 bytes, upper-case hex
    {std::string("a\0b", 3), "", "a%00b"},               // a NUL is a byte like any other
    {"\x7F\x80\xFF", "", "%7F%80%FF"},
    {"\r\n", "", "%0D%0A"},
    {"me@example.org", "", "me%40example.org"},
    {"me@example.org", "@", "me@example.org"},           // the CDDB hello keeps the address readable
    {"/home/me/My Discs/a.cue", "/", "/home/me/My%20Discs/a.cue"},
    {"x@y/z", "/", "x%40y/z"},                           // only the kept bytes pass
};

TEST(PercentEncode, Table)
{
    for (const EncodeCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::PercentEncode(c.text, c.keep), c.encoded);
    }
}

// Every byte outside the plain set comes out as three characters that
// decode back to it, so nothing of the text is lost or can end the value.
TEST(PercentEncode, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        const std::string text(1, static_cast<char>(b));
        const std::string out = base::PercentEncode(text);
        if (out.size() == 1) {
            EXPECT_TRUE(base::IsAsciiAlnum(out[0]) || std::string_view("-._~").find(out[0]) != std::string_view::npos)
                << b;
            continue;
        }
        ASSERT_EQ(out.size(), 3u) << b;
        EXPECT_EQ(out[0], '%');
        EXPECT_EQ(std::stoi(out.substr(1), nullptr, 16), b);
        EXPECT_EQ(out.substr(1), base::AsciiUppered(out.substr(1)));
    }
}

} // namespace
