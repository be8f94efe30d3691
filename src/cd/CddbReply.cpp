/*
 * Parses the replies of a CDDB server reached over HTTP: the body after the header, its
 * three-digit status code, and the lines of "sites" and "cddb query" replies. Each reply parser
 * checks the status first and splits the body into lines. Where a list follows, it skips the
 * status line and keeps only the lines that parse, so a line like the closing "." and any
 * malformed line drop out.
 */
#include "cd/CddbReply.h"

#include <charconv>

#include "platform/base/Ascii.h"

namespace cd {

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Splits off the next field that ends at one or more spaces.
std::string_view NextField(std::string_view& rest)
{
    // Leaves rest just after the field, still starting with the spaces that follow it, so repeated
    // calls walk along the line; past the end it returns an empty field.
    std::size_t b = 0;
    while (b < rest.size() && rest[b] == ' ') ++b;
    std::size_t e = b;
    while (e < rest.size() && rest[e] != ' ') ++e;
    const std::string_view field = rest.substr(b, e - b);
    rest.remove_prefix(e);
    return field;
}

bool AllDigits(std::string_view text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (!base::IsAsciiDigit(c)) return false;
    return true;
}

// "N040.43": hemisphere letter, 3 digits of degrees, a point, 2 digits of minutes.
bool ParseCoordinate(std::string_view text, char positive, char negative, int& sign, int& minutes)
{
    // Example: "N040.43" gives degrees 040 and minutes 43, so minutes = 40 × 60 + 43 = 2443 and
    // sign 1; the other hemisphere letter gives sign 0.
    if (text.size() != 7 || (text[0] != positive && text[0] != negative) || text[4] != '.') return false;
    const std::string_view degrees = text.substr(1, 3), mins = text.substr(5, 2);
    if (!AllDigits(degrees) || !AllDigits(mins)) return false;
    sign = text[0] == positive ? 1 : 0;
    minutes = ((degrees[0] - '0') * 100 + (degrees[1] - '0') * 10 + (degrees[2] - '0')) * 60 +
              (mins[0] - '0') * 10 + (mins[1] - '0');
    return true;
}

bool ParseSiteLine(std::string_view line, CddbSite& site)
{
    std::string_view rest = line;
    const std::string_view host = NextField(rest), protocol = NextField(rest), port = NextField(rest),
                           path = NextField(rest), latitude = NextField(rest), longitude = NextField(rest);
    if (host.empty() || protocol != "http" || path.empty()) return false;
    int portNumber = 0;
    // Five digits still allow 99999, which the range check below rejects; the length cap keeps the
    // number within an int.
    if (!AllDigits(port) || port.size() > 5) return false;
    std::from_chars(port.data(), port.data() + port.size(), portNumber);
    if (portNumber < 1 || portNumber > 65535) return false;
    if (!ParseCoordinate(latitude, 'N', 'S', site.north, site.latitude)) return false;
    if (!ParseCoordinate(longitude, 'E', 'W', site.east, site.longitude)) return false;
    site.host = std::string(host);
    site.port = portNumber;
    site.path = std::string(path);
    site.description = std::string(TrimBlanks(rest));
    return true;
}

} // namespace

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A final newline adds no empty line: "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps
        // the empty middle line; empty text gives no lines at all.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view CddbBody(std::string_view reply)
{
    const std::size_t end = reply.find(kHeaderEnd);
    return end == std::string_view::npos ? reply : reply.substr(end + kHeaderEnd.size());
}

int CddbStatusCode(std::string_view reply)
{
    // A reply without a header end has no code, even though CddbBody alone would return the whole
    // text.
    if (reply.find(kHeaderEnd) == std::string_view::npos) return -1;
    const std::string_view body = CddbBody(reply);
    if (body.size() < 3 || !AllDigits(body.substr(0, 3))) return -1;
    // A body starting "210 OK" gives 210.
    return (body[0] - '0') * 100 + (body[1] - '0') * 10 + (body[2] - '0');
}

std::vector<CddbSite> ParseSitesReply(std::string_view reply)
{
    std::vector<CddbSite> sites;
    const int code = CddbStatusCode(reply);
    if (code < 210 || code > 219) return sites;
    const auto lines = SplitLines(CddbBody(reply));
    // Starts at 1 to pass the status line.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        CddbSite site;
        if (ParseSiteLine(lines[i], site)) sites.push_back(std::move(site));
    }
    return sites;
}

bool ParseMatchLine(std::string_view line, CddbMatch& match)
{
    std::string_view rest = line;
    const std::string_view category = NextField(rest), id = NextField(rest);
    // At most eight hex digits, so the id fits 32 bits; from_chars takes no "0x" prefix and must
    // consume the whole field.
    if (category.empty() || id.empty() || id.size() > 8) return false;
    std::uint32_t discId = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), discId, 16);
    if (error != std::errc{} || end != id.data() + id.size()) return false;
    match.category = std::string(category);
    match.discId = discId;
    // Splits at the first slash only, so a slash later in the text stays in the title.
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        match.artist.clear();
        match.title = std::string(TrimBlanks(rest));
    } else {
        match.artist = std::string(TrimBlanks(rest.substr(0, slash)));
        match.title = std::string(TrimBlanks(rest.substr(slash + 1)));
    }
    return true;
}

CddbQueryResult ParseQueryReply(std::string_view reply)
{
    CddbQueryResult result;
    const int code = CddbStatusCode(reply);
    const auto lines = SplitLines(CddbBody(reply));
    if (code == 200) {
        CddbMatch match;
        // For 200 the match is on the status line itself, after the code and its space: "200 rock
        // 7a0b3c0d Artist / Title" is read from "rock".
        if (!lines.empty() && lines[0].size() > 4 && ParseMatchLine(lines[0].substr(4), match))
            result.matches.push_back(std::move(match));
    } else if (code >= 210 && code <= 219) {
        for (std::size_t i = 1; i < lines.size(); ++i) {
            CddbMatch match;
            if (ParseMatchLine(lines[i], match)) result.matches.push_back(std::move(match));
        }
    } else if (code == 202) {
        result.outcome = CddbQueryOutcome::NoMatch;
        return result;
    } else {
        return result;
    }
    // A 21x list none of whose lines parse counts as NoMatch, not Refused.
    result.outcome = result.matches.empty() ? CddbQueryOutcome::NoMatch : CddbQueryOutcome::Found;
    return result;
}

bool IsEntryReply(std::string_view reply) { return reply.find("DISCID") != std::string_view::npos; }

} // namespace cd
