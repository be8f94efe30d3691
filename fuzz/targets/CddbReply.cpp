// A CDDB server's reply, read as each command reads it: as a sites list, as a
// query answer, and as an entry with the track list the CD player shows.
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "cd/CddbEntry.h"
#include "cd/CddbReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);

    // Every site the sites parser gives back must have a port from 1 to 65535, a non-empty host
    // and path, and no blank or line end in either.
    for (const cd::CddbSite& site : cd::ParseSitesReply(reply)) {
        if (site.port < 1 || site.port > 65535) fuzz::Fail("a site on port %d", site.port);
        if (site.host.empty() || site.path.empty()) fuzz::Fail("a site without host or path");
        if (site.host.find_first_of(" \n") != std::string::npos || site.path.find_first_of(" \n") != std::string::npos)
            fuzz::Fail("a site field holds a blank");
        // The bound 999 * 60 + 99 = 60039 is the largest value the coordinate digits can spell.
        if (site.latitude < 0 || site.latitude > 999 * 60 + 99 || site.longitude < 0 || site.longitude > 999 * 60 + 99)
            fuzz::Fail("coordinates out of their digits");
    }

    const cd::CddbQueryResult query = cd::ParseQueryReply(reply);
    // Found must come with at least one match and any other outcome with none. For example, Found
    // with an empty list makes both sides true and fails.
    if ((query.outcome == cd::CddbQueryOutcome::Found) == query.matches.empty())
        fuzz::Fail("a query found %zu matches", query.matches.size());
    for (const cd::CddbMatch& match : query.matches)
        if (match.category.empty() || match.category.find_first_of(" \n") != std::string::npos)
            fuzz::Fail("a match of category '%s'", match.category.c_str());

    const cd::CddbEntry entry = cd::ParseEntry(reply);
    if (entry.trackTitles.size() > cd::CddbEntry::kMaxTitles) fuzz::Fail("%zu titles", entry.trackTitles.size());
    const auto lines = entry.ListLines();
    // One album line followed by one line per title, so three titles give four lines.
    if (lines.size() != entry.trackTitles.size() + 1) fuzz::Fail("the list does not hold the album line and the titles");
    for (const std::string& line : lines)
        if (line.find('\n') != std::string::npos) fuzz::Fail("a list line runs over two lines");
    // The album line may be at most 16 bytes longer than the whole reply.
    if (lines.front().size() > size + 16) fuzz::Fail("an album line longer than the reply");

    // Splitting must never give an artist or album longer than the title it came from.
    const cd::ArtistAndAlbum names = cd::SplitDiscTitle(entry.discTitle);
    if (names.artist.size() > entry.discTitle.size() || names.album.size() > entry.discTitle.size())
        fuzz::Fail("artist or album longer than the disc title");
    (void)cd::IsEntryReply(reply);
    return 0;
}
