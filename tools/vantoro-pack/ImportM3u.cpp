/*
 * Runs the import-m3u subcommand: reads and parses the playlist, turns it into a ChannelImport,
 * then writes that import twice. It goes first as catalogue files under the site folder, then into
 * the pack's channel or station list. The pack index is read before the site is written, and the
 * site is written before the pack changes, so a failure in an earlier step leaves the later
 * targets untouched. Group pictures come from a drawing callback handed to UpdatePack.
 */
#include "ImportM3u.h"

#include <filesystem>
#include <ostream>

#include "GroupArt.h"
#include "SkinBuilder.h"
#include "SkinStyle.h"
#include "pack/BmpFile.h"
#include "pack/InterfacePack.h"
#include "platform/shell/Files.h"
#include "resources/GroupPicture.h"
#include "tooling/ChannelImport.h"
#include "tooling/M3uPlaylist.h"
#include "tooling/SiteFolder.h"

namespace packtool {

namespace {

// The same exit statuses as the other vantoro-pack commands: 0 done, 1 failed, 2 bad command line.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The biggest public lists are a few megabytes.
constexpr std::size_t kMaxPlaylistBytes = 64u << 20;

constexpr const char* kArguments = "LIST.m3u|LIST.pls --pack PACK --site DIR [--radio]";

int Usage(std::ostream& err, const std::string& problem)
{
    err << "vantoro-pack import-m3u: " << problem << "\nUsage: vantoro-pack import-m3u " << kArguments << "\n";
    return kUsage;
}

} // namespace

int ImportM3u(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string list, pack, site;
    bool radio = false;
    // Options may stand before or after the playlist, and a repeated --pack or --site keeps the
    // last value. Any other word starting with a dash is refused, as is a second playlist.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--radio") {
            radio = true;
        } else if (a == "--pack" || a == "--site") {
            if (i + 1 >= args.size()) return Usage(err, a + " needs a value");
            (a == "--pack" ? pack : site) = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            return Usage(err, "unknown option " + a);
        } else if (list.empty()) {
            list = a;
        } else {
            return Usage(err, "give one playlist");
        }
    }
    if (list.empty()) return Usage(err, "give the playlist");
    if (pack.empty()) return Usage(err, std::string("give the pack to put the ") + (radio ? "station" : "channel") + " list in (--pack)");
    if (site.empty()) return Usage(err, "give the folder for the catalogue site (--site)");

    const auto bytes = shell::ReadFileBytes(list, kMaxPlaylistBytes + 1);
    if (!bytes) {
        err << "vantoro-pack import-m3u: cannot read " << list << "\n";
        return kFailed;
    }
    // The message prints the limit in MiB by shifting off 20 bits, giving 64.
    if (bytes->size() > kMaxPlaylistBytes) {
        err << "vantoro-pack import-m3u: " << list << " is larger than " << (kMaxPlaylistBytes >> 20) << " MiB\n";
        return kFailed;
    }
    std::error_code failed;
    const std::string listFolder = std::filesystem::absolute(list, failed).parent_path().string();
    const tv::M3uPlaylist playlist =
        tv::M3uPlaylist::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), listFolder);
    const tv::ChannelImport import = tv::ChannelImport::FromPlaylist(playlist, radio ? tv::kRadioStation : tv::kTvChannel);
    // Warnings are printed with the playlist's name but do not stop the import.
    for (const std::string& warning : import.Warnings()) err << "vantoro-pack import-m3u: " << list << ": " << warning << "\n";
    const char* things = radio ? "stations" : "channels";
    // An import with no channels fails here, before the pack or the site is touched.
    if (import.Channels().empty()) {
        err << "vantoro-pack import-m3u: no " << things << " in " << list << "; the pack is left as it was\n";
        return kFailed;
    }

    // The pack is checked before the site is touched, so a wrong pack path
    // leaves everything as it was.
    std::string error;
    if (!skin::ReadPackIndex(pack, &error)) {
        err << "vantoro-pack import-m3u: " << error << "\n";
        return kFailed;
    }
    // The site root is made absolute and normalised; the summary below prints this folder's root
    // and base URL.
    const tv::SiteFolder folder(std::filesystem::absolute(site, failed).lexically_normal().string());
    if (!import.WriteSite(folder, &error)) {
        err << "vantoro-pack import-m3u: " << error << "\n";
        return kFailed;
    }
    // Groups new to the pack get a picture drawn like the default skin's.
    const skingen::SkinStyle style;
    const skingen::SkinBuilder artist(style);
    // Without the tiny font no group picture can be measured or drawn. Only TV imports are told
    // about it.
    const bool canDraw = !style.TinyFont().IsNull();
    if (!canDraw && !radio) err << "vantoro-pack import-m3u: no font found through fontconfig; new groups get no picture\n";
    const auto drawGroup = [&](std::string_view group) {
        // An empty byte vector is what the callback hands back when it cannot draw.
        if (!canDraw) return std::vector<std::uint8_t>{};
        // The caption stands right of the symbol, as on the default pictures.
        const int room = resources::kGroupPictureSize.cx - 24;
        const GroupArt art =
            ArtForGroup(group, [&](std::string_view text) { return style.TinyFont().Measure(text).cx; }, room);
        return skin::EncodeBmp32(artist.GroupPicture({group, art.caption, art.colour, art.symbol}));
    };
    if (!import.UpdatePack(pack, drawGroup, &error)) {
        err << "vantoro-pack import-m3u: " << error << "\n";
        return kFailed;
    }
    out << import.Channels().size() << " " << things << " in " << import.Groups().size()
        << (radio ? " countries: \"" : " groups: \"") << import.ListEntry() << "\" in " << pack << ", catalogue in "
        << folder.Root() << "\n"
        << "To " << (radio ? "listen to" : "watch") << " them, put this line in ~/.config/vantoro/vantoro.conf:\n"
        << "site_base = " << folder.BaseUrl() << "\n";
    return kDone;
}

} // namespace packtool
