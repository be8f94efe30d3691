// The album lookup's answers: the input's first line is the disc title, the
// rest a reply of the product search (which picture addresses it offers for
// the album) and of MusicBrainz (which releases a disc id names).
#include <algorithm>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "cd/AlbumReply.h"
#include "cd/CddbEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const std::string_view title = input.substr(0, lineEnd);
    const std::string_view reply = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);

    const cd::ArtistAndAlbum names = cd::SplitDiscTitle(title);
    const auto urls = cd::CoverCandidates(reply, names.artist, names.album);
    if (urls.size() > static_cast<std::size_t>(cd::kMaxCoverTries)) fuzz::Fail("%zu pictures to try", urls.size());
    for (const std::string& url : urls) {
        std::string lower = url.substr(0, 8);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!lower.starts_with("http://") && !lower.starts_with("https://")) fuzz::Fail("a picture at '%s'", url.c_str());
        if (url.size() > reply.size()) fuzz::Fail("an address longer than the reply");
    }

    const auto releases = cd::ParseReleaseIds(input);
    if (releases.size() > static_cast<std::size_t>(cd::kMaxReleases)) fuzz::Fail("%zu releases", releases.size());
    for (std::size_t i = 0; i < releases.size(); ++i) {
        if (!cd::IsMusicBrainzId(releases[i])) fuzz::Fail("a release id '%s'", releases[i].c_str());
        if (std::find(releases.begin(), releases.begin() + static_cast<long>(i), releases[i]) != releases.begin() + static_cast<long>(i))
            fuzz::Fail("release %s twice", releases[i].c_str());
    }

    if (cd::XmlUnescape(cd::XmlEscape(title)) != title) fuzz::Fail("escaping does not read back");
    return 0;
}
