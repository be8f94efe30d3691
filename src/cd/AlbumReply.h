#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cd {

// How many pictures the artist search tries before it gives up.
inline constexpr int kMaxCoverTries = 5;
// How many releases of one disc id are tried for a cover.
inline constexpr int kMaxReleases = 5;

// The picture addresses a product-search reply offers for the album, in the
// order they are tried: nothing for "no exact match" or a reply without
// products; the first large image when a product is named exactly after the
// album; else up to five, each the next large image after the artist's next
// mention (from the start when the artist is never named). Names are matched
// as the XML writes them ("&" as "&amp;"); only http and https addresses count.
std::vector<std::string> CoverCandidates(std::string_view reply, std::string_view artist, std::string_view album);

// The release ids (MusicBrainz identifiers, 36 characters) a MusicBrainz disc
// id answer in XML lists, in its order, at most kMaxReleases; ids that are not
// well-formed are skipped.
std::vector<std::string> ParseReleaseIds(std::string_view reply);
bool IsMusicBrainzId(std::string_view id);

// "&amp;", "&lt;", "&gt;", "&quot;" and "&apos;" read back; others are kept as they are.
std::string XmlUnescape(std::string_view text);
std::string XmlEscape(std::string_view text);

} // namespace cd
