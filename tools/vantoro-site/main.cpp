// vantoro-site: writes the site that ships with the program.
//
//   vantoro-site PACK SITE_DIR
//
// Every channel of the pack's "channels.tv" gets a catalogue file N.ch, and
// every station of "channels.rd" a file N.rd, whose stream the media player
// draws or sounds itself; then the help and home pages. The lists are read
// from the pack the build just made, so they are written down only once.
#include <cstdio>
#include <string>

#include "pack/InterfacePack.h"
#include "tooling/SiteFolder.h"
#include "tooling/TestCard.h"
#include "tv/ChannelTable.h"
#include "tv/SiteAddress.h"

namespace {

// Writes one catalogue file per named record of the list; false on the first failure.
bool WriteList(const tv::SiteFolder& site, const skin::PackIndex& pack, const char* entry, int kind, int& written)
{
    const tv::ChannelTable table = tv::ChannelTable::Parse(skin::ReadPackText(entry, pack));
    for (std::size_t i = 0; i < table.Count(); ++i) {
        if (table[i].name.empty()) continue;
        const int number = static_cast<int>(i) + 1;
        std::string error;
        if (!site.WriteCatalogueFile(kind, number, tv::TestCardAddress(kind, number), &error)) {
            std::fprintf(stderr, "vantoro-site: %s\n", error.c_str());
            return false;
        }
        ++written;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantoro-site PACK SITE_DIR\n"
                             "Writes the bundled catalogue site for the channel lists in PACK.\n");
        return 2;
    }
    std::string error;
    const auto pack = skin::ReadPackIndex(argv[1], &error);
    if (!pack) {
        std::fprintf(stderr, "vantoro-site: %s\n", error.c_str());
        return 1;
    }
    const tv::SiteFolder site(argv[2]);
    int channels = 0;
    int stations = 0;
    if (!WriteList(site, *pack, "channels.tv", tv::kTvChannel, channels) ||
        !WriteList(site, *pack, "channels.rd", tv::kRadioStation, stations))
        return 1;
    if (!site.WritePages(&error)) {
        std::fprintf(stderr, "vantoro-site: %s\n", error.c_str());
        return 1;
    }
    std::printf("vantoro-site: %d channels and %d stations in %s\n", channels, stations, site.Root().c_str());
    return 0;
}
