#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tooling/M3uPlaylist.h"
#include "tv/SiteAddress.h"

namespace tv {

class SiteFolder;

// A channel as it goes into "channels.tv" (or a station into "channels.rd",
// its group being the country) and the catalogue.
struct ImportedChannel {
    std::string group;
    std::string description;
    std::string name;
    std::string address;
};

// Turns a playlist into a channel list the program reads back exactly: names
// that are unique and never empty, no '#' (the list format would cut the line
// there), no control characters, bounded lengths, and a group for everyone.
// Labels in square brackets ("[Geo-blocked]", "[Not 24/7]") leave the name
// and become the description, the channel tree's info tip. The channels of a
// group are kept together, groups in the order they first appear, except that
// a group whose name is part of an earlier one's ("News" after "Business
// News") is moved forward, because the group list would not show it otherwise.
//
// Radio stations go the same way into "channels.rd" and ".rd" files. Their
// group is the country the radio lists by (group-title, else tvg-country),
// and the same moving forward keeps a country like "Ireland" after "Northern
// Ireland" from losing its stations' keys.
class ChannelImport {
public:
    static constexpr std::size_t kMaxNameBytes = 100;
    static constexpr std::size_t kMaxGroupBytes = 60;
    // A catalogue download reads 1024 bytes; a longer address would arrive cut.
    static constexpr std::size_t kMaxAddressBytes = 1024;
    static constexpr std::string_view kDefaultGroup = "Other";

    // `kind` is kTvChannel or kRadioStation.
    static ChannelImport FromPlaylist(const M3uPlaylist& playlist, int kind = kTvChannel);

    int Kind() const { return m_kind; }
    // "channels.tv" or "channels.rd".
    std::string_view ListEntry() const;

    // In table order: channel i is served as catalogue file i + 1.
    const std::vector<ImportedChannel>& Channels() const { return m_channels; }
    // The groups (countries) the program will list, in order.
    const std::vector<std::string>& Groups() const { return m_groups; }
    const std::vector<std::string>& Warnings() const { return m_warnings; }

    // The list's text: the count, then four lines per channel, CR LF each.
    std::string ListText() const;

    // Writes the catalogue file of every channel and the site's pages, and
    // removes numbered catalogue files of the same kind (".ch" or ".rd")
    // beyond the new count that an earlier, longer list left behind.
    bool WriteSite(const SiteFolder& site, std::string* error = nullptr) const;

    // A picture for a group: the bytes of a ".bmp" file, or empty for none.
    using GroupPictureMaker = std::function<std::vector<std::uint8_t>(std::string_view group)>;

    // Replaces the list in the pack at `packPath` (every other entry kept)
    // and, for TV channels, adds a picture for each group that has none in
    // the pack yet.
    // The pack is replaced atomically; on failure it is left as it was.
    bool UpdatePack(const std::string& packPath, const GroupPictureMaker& drawGroup, std::string* error = nullptr) const;

private:
    int m_kind = kTvChannel;
    std::vector<ImportedChannel> m_channels;
    std::vector<std::string> m_groups;
    std::vector<std::string> m_warnings;
};

} // namespace tv
