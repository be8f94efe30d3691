// A playlist from the internet through "vantoro-pack import-m3u": the M3U
// reader, then the import, whose channel list must read back exactly as it
// was made (the program finds channels by name and shows the descriptions
// as tips), with names unique and never empty; the same for a list of radio
// stations, and a PLS file goes through the same reader.
#include <set>

#include "FuzzSupport.h"
#include "tooling/ChannelImport.h"
#include "tooling/M3uPlaylist.h"
#include "tv/ChannelTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Relative addresses are taken from the playlist's folder.
    const tv::M3uPlaylist playlist = tv::M3uPlaylist::Parse(text, "/media/lists");
    for (const int kind : {tv::kTvChannel, tv::kRadioStation}) {
        const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(playlist, kind);
        const auto& channels = import.Channels();
        if (channels.size() > tv::ChannelTable::kMaxRecords) fuzz::Fail("%zu channels", channels.size());

        const tv::ChannelTable table = tv::ChannelTable::Parse(import.ListText());
        if (table.Count() != channels.size())
            fuzz::Fail("%zu channels imported, %zu read back", channels.size(), table.Count());
        std::set<std::string_view> names;
        for (std::size_t i = 0; i < channels.size(); ++i) {
            const tv::ImportedChannel& made = channels[i];
            const tv::ChannelRecord& read = table[i];
            if (read.group != made.group)
                fuzz::Fail("channel %zu: group \"%s\" reads back as \"%s\"", i, made.group.c_str(), read.group.c_str());
            if (read.description != made.description)
                fuzz::Fail("channel %zu: description \"%s\" reads back as \"%s\"", i, made.description.c_str(),
                           read.description.c_str());
            if (read.name != made.name)
                fuzz::Fail("channel %zu: name \"%s\" reads back as \"%s\"", i, made.name.c_str(), read.name.c_str());
            if (made.name.empty() || !names.insert(made.name).second)
                fuzz::Fail("channel %zu has an empty or repeated name", i);
            if (made.address.empty() || made.address.size() > tv::ChannelImport::kMaxAddressBytes)
                fuzz::Fail("channel %zu has an address of %zu bytes", i, made.address.size());
        }
    }
    return 0;
}
