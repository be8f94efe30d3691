#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cd {

// What the track list shows of a disc's CDDB entry.
struct CddbEntry {
    static constexpr int kMaxTitles = 100;

    std::string discTitle; // "Artist / Album" as the entry writes it
    std::string year;
    std::string genre;
    // TTITLE0, TTITLE1, ... as far as they run without a gap, at most kMaxTitles.
    std::vector<std::string> trackTitles;

    // The track list: the album line first, then "Track N: title", so entry N is track N.
    std::vector<std::string> ListLines() const;
    std::string AlbumLine() const;
};

// Reads the keys of an entry (the text of a "cddb read" reply). A key is
// looked for at the start of a line only; a key that is missing reads as
// empty, and a key repeated on following lines continues its value, as the
// format does for long titles.
CddbEntry ParseEntry(std::string_view text);

// Artist and album from a disc title "Artist / Album": both the whole title
// when there is no "/", each trimmed of spaces.
struct ArtistAndAlbum {
    std::string artist;
    std::string album;
};
ArtistAndAlbum SplitDiscTitle(std::string_view discTitle);

} // namespace cd
