/*
 * Checks the CDDB reply parsers against hand-built server replies: status codes, site lists, query
 * results, database entries and the split of a disc title into artist and album. Each body is
 * wrapped by Http in an HTTP/1.0 header, so the parsers have to find the CDDB body after the
 * header's blank line. The table-driven cases show which malformed lines are dropped while the
 * rest of a reply is still read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cd/CddbEntry.h"
#include "cd/CddbReply.h"

namespace {

// The header ends with an empty line, and everything after it is the CDDB body that the parsers
// read.
std::string Http(const std::string& body) { return "HTTP/1.0 200 OK\r\nServer: stub\r\n\r\n" + body; }

} // namespace

TEST(CddbReply, StatusCodeIsTheBodysFirstThreeDigits)
{
    // -1 marks a body that does not begin with three digits, as in "20", an empty body or a letter
    // among the digits. A well-formed status line with no HTTP header in front of it also gives
    // -1.
    const std::vector<std::pair<std::string, int>> cases = {
        {Http("210 OK, sites follow\r\n"), 210},
        {Http("202 No match\r\n"), 202},
        {Http("20"), -1},
        {Http(""), -1},
        {Http("2x0 what\r\n"), -1},
        {"210 no header at all\r\n", -1},
    };
    for (const auto& [reply, code] : cases) {
        SCOPED_TRACE(reply);
        EXPECT_EQ(cd::CddbStatusCode(reply), code);
    }
}

TEST(CddbReply, SitesKeepsTheHttpLinesThatRead)
{
    // Only two lines survive: the http line and the eu one, which still parses with runs of blanks
    // and a bare LF ending. Dropped are the cddbp line, a six-character latitude, a colon in place
    // of the point, hemisphere X, a non-numeric port, port 70000, a line cut short after the port,
    // and the blank line.
    const std::string reply = Http("210 OK, site information follows\r\n"
                                   "cddb.example.org http 80 /~cddb/cddb.cgi N040.43 W073.58 New York, USA\r\n"
                                   "cddb.example.org cddbp 8880 - N040.43 W073.58 The cddbp port\r\n"
                                   "eu.example.org   http  8080   /cgi/cddb.cgi S033.52 E151.12   Sydney\n"
                                   "short.example http 80 /x N40.43 W073.58 latitude of 6 characters\r\n"
                                   "bad.example http 80 /x N040:43 W073.58 no point\r\n"
                                   "bad.example http 80 /x N040.43 X073.58 no hemisphere\r\n"
                                   "bad.example http port /x N040.43 W073.58 no port\r\n"
                                   "bad.example http 70000 /x N040.43 W073.58 port too large\r\n"
                                   "bad.example http 80\r\n"
                                   "\r\n");
    const auto sites = cd::ParseSitesReply(reply);
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0].host, "cddb.example.org");
    EXPECT_EQ(sites[0].port, 80);
    EXPECT_EQ(sites[0].path, "/~cddb/cddb.cgi");
    EXPECT_EQ(sites[0].north, 1);
    // Coordinates come out in minutes, reading the two digits after the point as minutes and not
    // as a fraction: N040.43 gives 40 × 60 + 43 = 2443. N sets north to 1 and W sets east to 0.
    EXPECT_EQ(sites[0].latitude, 40 * 60 + 43);
    EXPECT_EQ(sites[0].east, 0);
    EXPECT_EQ(sites[0].longitude, 73 * 60 + 58);
    EXPECT_EQ(sites[0].description, "New York, USA");
    EXPECT_EQ(sites[1].host, "eu.example.org");
    EXPECT_EQ(sites[1].port, 8080);
    EXPECT_EQ(sites[1].north, 0);
    EXPECT_EQ(sites[1].east, 1);
    // S and E give north 0 and east 1, and the description loses the run of blanks before it.
    EXPECT_EQ(sites[1].description, "Sydney");

    // A status other than a site list yields no sites at all.
    EXPECT_TRUE(cd::ParseSitesReply(Http("401 No site information available\r\n")).empty());
}

TEST(CddbReply, QueryMatchesByStatus)
{
    struct Case {
        const char* name;
        std::string reply;
        cd::CddbQueryOutcome outcome;
        std::vector<std::vector<std::string>> matches; // category, id, artist, title
    };
    // 200 carries one exact match on the status line itself; without a slash the artist stays
    // empty and the trimmed text is the title. 210 and 211 give one match per following line,
    // skipping lines with no id or a non-hex id, and splitting only at the first slash, even one
    // without blanks around it. 202, or a list with no lines, is NoMatch. 500 or an empty body is
    // Refused. A ten-digit id gives NoMatch, not Refused.
    const std::vector<Case> cases = {
        {"exact", Http("200 rock 7f0aab09 The Band / The Album\r\n"), cd::CddbQueryOutcome::Found,
         {{"rock", "7f0aab09", "The Band", "The Album"}}},
        {"exact, no slash", Http("200 misc 0000000a   Only A Title  \r\n"), cd::CddbQueryOutcome::Found,
         {{"misc", "0000000a", "", "Only A Title"}}},
        {"inexact list", Http("211 Found inexact matches, list follows\r\n"
                              "jazz 8a0b1c02 First / One\r\n"
                              "this line has no id\r\n"
                              "blues zz0b1c02 Bad / Id\r\n"
                              "folk 8a0b1c03 Second/Two/Parts\n"),
         cd::CddbQueryOutcome::Found,
         {{"jazz", "8a0b1c02", "First", "One"}, {"folk", "8a0b1c03", "Second", "Two/Parts"}}},
        {"multiple exact", Http("210 Found exact matches, list follows\r\nrock 00000001 A / B\r\n"),
         cd::CddbQueryOutcome::Found, {{"rock", "00000001", "A", "B"}}},
        {"no match", Http("202 No match for disc ID 7f0aab09.\r\n"), cd::CddbQueryOutcome::NoMatch, {}},
        {"inexact list of nothing", Http("211 Found inexact matches\r\n"), cd::CddbQueryOutcome::NoMatch, {}},
        {"syntax error", Http("500 Command syntax error\r\n"), cd::CddbQueryOutcome::Refused, {}},
        {"no body", Http(""), cd::CddbQueryOutcome::Refused, {}},
        {"an id too long", Http("200 rock 7f0aab0900 A / B\r\n"), cd::CddbQueryOutcome::NoMatch, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cd::CddbQueryResult result = cd::ParseQueryReply(c.reply);
        EXPECT_EQ(result.outcome, c.outcome);
        ASSERT_EQ(result.matches.size(), c.matches.size());
        for (std::size_t i = 0; i < c.matches.size(); ++i) {
            EXPECT_EQ(result.matches[i].category, c.matches[i][0]);
            // discId is numeric, so the expected hex text is converted with base 16 before
            // comparing.
            EXPECT_EQ(result.matches[i].discId, std::stoul(c.matches[i][1], nullptr, 16));
            EXPECT_EQ(result.matches[i].artist, c.matches[i][2]);
            EXPECT_EQ(result.matches[i].title, c.matches[i][3]);
        }
    }
}

TEST(CddbEntry, AlbumLineAndTrackTitles)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    // ListLines gives "Album: " + title + " " + genre, with " [year]" only for a non-empty year,
    // then "Track n: " lines numbered from 1 for TTITLE0 on. Repeated DTITLE lines are joined, and
    // an empty genre leaves two blanks. Titles stop at the first missing index, so TTITLE3 is lost
    // after a missing TTITLE2. A key counts only at a line start. Empty text still gives "Album:"
    // and two blanks.
    const std::vector<Case> cases = {
        {"whole entry",
         Http("210 rock 7f0aab09 CD database entry follows\r\n# xmcd\r\n#\r\nDISCID=7f0aab09\r\n"
              "DTITLE=The Band / The Album\r\nDYEAR=1999\r\nDGENRE=Rock\r\n"
              "TTITLE0=Opening\r\nTTITLE1=Second Song\r\nEXTD=\r\nEXTT0=\r\nPLAYORDER=\r\n"),
         {"Album: The Band / The Album Rock [1999]", "Track 1: Opening", "Track 2: Second Song"}},
        {"empty year", "DISCID=1\nDTITLE=X / Y\nDYEAR=\nDGENRE=Jazz\nTTITLE0=Only\n",
         {"Album: X / Y Jazz", "Track 1: Only"}},
        {"long title on two lines", "DTITLE=Part one, \nDTITLE=part two\nDYEAR=2001\nDGENRE=\nTTITLE0=A\n",
         {"Album: Part one, part two  [2001]", "Track 1: A"}},
        {"titles stop at a gap", "DTITLE=T\nDYEAR=\nDGENRE=G\nTTITLE0=A\nTTITLE1=B\nTTITLE3=D\n",
         {"Album: T G", "Track 1: A", "Track 2: B"}},
        {"keys only at a line start", "DTITLE=Has TTITLE0=inside\nDYEAR=\nDGENRE=G\n", {"Album: Has TTITLE0=inside G"}},
        {"nothing", "", {"Album:  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cd::ParseEntry(c.text).ListLines(), c.lines);
    }
}

TEST(CddbEntry, NoMoreThanAHundredTitles)
{
    std::string text = "DTITLE=Many\r\nDYEAR=2020\r\nDGENRE=Misc\r\n";
    // 140 titles are written, with indexes 0 to 139.
    for (int i = 0; i < 140; ++i) text += "TTITLE" + std::to_string(i) + "=Song " + std::to_string(i) + "\r\n";
    const auto lines = cd::ParseEntry(text).ListLines();
    // Only 100 titles are kept, so the result is the album line plus tracks 1 to 100, the last
    // being TTITLE99.
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[100], "Track 100: Song 99");
}

TEST(CddbEntry, ArtistAndAlbumFromTheDiscTitle)
{
    // The title splits at its first slash and both halves are trimmed, so "Out / Two" keeps its
    // inner slash. With no slash, the whole title serves as both artist and album, unlike a query
    // match, whose artist stays empty.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"The Band / The Album", "The Band", "The Album"},
        {"  Spaced  /  Out / Two  ", "Spaced", "Out / Two"},
        {"No Slash Here", "No Slash Here", "No Slash Here"},
        {"", "", ""},
    };
    for (const auto& [title, artist, album] : cases) {
        SCOPED_TRACE(title);
        const auto names = cd::SplitDiscTitle(title);
        EXPECT_EQ(names.artist, artist);
        EXPECT_EQ(names.album, album);
    }
}
