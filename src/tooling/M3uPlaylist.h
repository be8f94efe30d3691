#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// One channel of an M3U playlist, as the playlist has it.
struct M3uEntry {
    std::string title;   // the text after the attributes of #EXTINF, as written
    std::string group;   // group-title, else #EXTGRP, else empty
    std::string address; // the stream
    std::string tvgId;
    std::string tvgName;
    std::string logo;
    std::string country; // tvg-country, which radio lists give instead of a group
    int line = 0;        // line of the address, counted from 1
};

// The playlists public IPTV lists use: "#EXTM3U", then for each channel an
// "#EXTINF:-1 key="value" ...,Title" line, optional "#EXTVLCOPT:", "#EXTGRP:"
// and other '#' lines, and the address. CR LF, LF or CR line ends, blank
// lines and a UTF-8 byte order mark are all fine. A playlist without
// #EXTINF lines (a bare list of addresses) works too.
//
// Radio stations come as often in PLS files ("[playlist]", then "File1=",
// "Title1=", "Length1=" ... "NumberOfEntries=", "Version=2"), which Parse
// reads as well, in the order of their numbers.
class M3uPlaylist {
public:
    // `folder`, when given, is where relative addresses (local files) are
    // taken from; they become file:// URLs.
    static M3uPlaylist Parse(std::string_view text, std::string_view folder = {});

    const std::vector<M3uEntry>& Entries() const { return m_entries; }
    // What was skipped, with line numbers, for the person importing.
    const std::vector<std::string>& Warnings() const { return m_warnings; }

private:
    static M3uPlaylist ParsePls(std::string_view text, std::string_view folder);

    std::vector<M3uEntry> m_entries;
    std::vector<std::string> m_warnings;
};

} // namespace tv
