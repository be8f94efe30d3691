#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace packtool {

// vantoro-pack import-m3u LIST.m3u --pack PACK --site DIR [--radio]
//
// Turns an M3U/M3U8 (or PLS) playlist into the pack's "channels.tv"
// (replacing the list there) and a catalogue site in DIR
// (DIR/kwb5/package0/N.ch), then says which site_base line points the
// program at it. With --radio the playlist holds radio stations: they go
// into "channels.rd" and N.rd files, grouped by country. Exit status as Run's.
int ImportM3u(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace packtool
