#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cd {

// A server that the "sites" command lists.
struct CddbSite {
    std::string host;
    int port = 80;
    std::string path = "/~cddb/cddb.cgi";
    int north = 1;
    int latitude = 0;  // minutes: degrees x 60 + minutes
    int east = 1;
    int longitude = 0; // minutes
    std::string description;
};

// One disc that a query found.
struct CddbMatch {
    std::string category;
    std::uint32_t discId = 0;
    std::string artist;
    std::string title;
};

enum class CddbQueryOutcome {
    Found,    // one or more matches
    NoMatch,  // 202, or a match list of which no line reads
    Refused,  // any other status: the server did not understand us
};

struct CddbQueryResult {
    CddbQueryOutcome outcome = CddbQueryOutcome::Refused;
    std::vector<CddbMatch> matches;
};

// What the server said after the HTTP header (the first blank line); the
// whole text when there is no header end.
std::string_view CddbBody(std::string_view reply);
// The three digits that open the body, or -1 when there is no header end or
// the body does not start with three digits.
int CddbStatusCode(std::string_view reply);

// The http sites of a "sites" reply; lines of other protocols and lines that
// do not read are left out. Empty unless the status is 210..219.
std::vector<CddbSite> ParseSitesReply(std::string_view reply);
// The matches of a "cddb query" reply: the status line itself for 200, one
// per line after it for 210..219.
CddbQueryResult ParseQueryReply(std::string_view reply);
// A match line: category, hexadecimal disc id, then "artist / title" (or just
// a title). False when the first two fields are missing or the id is no hex.
bool ParseMatchLine(std::string_view line, CddbMatch& match);
// A "cddb read" reply is an entry when it names a DISCID.
bool IsEntryReply(std::string_view reply);

// The lines of a text, split at LF with a CR before it dropped.
std::vector<std::string_view> SplitLines(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

} // namespace cd
