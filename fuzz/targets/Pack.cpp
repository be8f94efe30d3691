// An interface pack as a skin maker might share it: the index, every entry
// through each loader the windows use (plain, tinted at a hue taken from the
// pack's own header, tinted background), the channel list with its group
// pictures as the channel menu decodes them, and a rewrite as "vantoro-pack
// import-m3u" does it, which must keep every entry the program could read.
#include <cstring>

#include "FuzzSupport.h"
#include "pack/BmpFile.h"
#include "pack/InterfacePack.h"
#include "platform/gfx/Picture.h"
#include "tooling/ChannelImport.h"
#include "tooling/M3uPlaylist.h"
#include "tv/Catalogue.h"
#include "tv/GroupList.h"

namespace {

void CheckPicture(const gfx::Bitmap& bitmap, const char* loader, const std::string& name)
{
    if (bitmap.IsNull()) return;
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0 || bitmap.Width() > skin::kMaxBmpSide ||
        bitmap.Height() > skin::kMaxBmpSide)
        fuzz::Fail("%s gave a %d x %d picture for \"%s\"", loader, bitmap.Width(), bitmap.Height(), name.c_str());
}

// What a rewrite must keep: every entry but the channel list, by position,
// with its name and bytes as they were.
void CheckRewrite(const skin::PackIndex& index, const std::uint8_t* data)
{
    // Adding the channel list to a full pack cannot fit its 16-bit count.
    if (index.entries.size() >= skin::kMaxPackEntries) return;
    const std::uint16_t list = skin::FindPackEntry("channels.tv", index);

    const tv::ChannelImport nothing = tv::ChannelImport::FromPlaylist(tv::M3uPlaylist::Parse("#EXTM3U\n"));
    std::string error;
    if (!nothing.UpdatePack(index.path, {}, &error))
        fuzz::Fail("a pack the program reads cannot be rewritten: %s", error.c_str());
    const auto again = skin::ReadPackIndex(index.path, &error);
    if (!again) fuzz::Fail("the rewritten pack does not read: %s", error.c_str());
    if (again->header != index.header) fuzz::Fail("the rewrite changed the header");
    const std::size_t expected = index.entries.size() + (list == skin::kNoPackEntry ? 1 : 0);
    if (again->entries.size() != expected)
        fuzz::Fail("the rewrite holds %zu entries, not %zu", again->entries.size(), expected);
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        if (i == list) continue;
        const skin::PackEntry& before = index.entries[i];
        const skin::PackEntry& after = again->entries[i];
        if (after.name != before.name) fuzz::Fail("the rewrite renamed entry %zu", i);
        const auto bytes = skin::ReadPackEntryData(static_cast<std::uint16_t>(i), *again);
        if (!bytes || bytes->size() != before.dataLength ||
            (before.dataLength > 0 && std::memcmp(bytes->data(), data + before.dataOffset, before.dataLength) != 0))
            fuzz::Fail("the rewrite changed the data of entry %zu", i);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = fuzz::ScratchPath("kwb.int");
    fuzz::WriteWholeFile(path, data, size);
    const auto index = skin::ReadPackIndex(path);
    if (!index) return 0;

    // Value A of the header means nothing to the program, so it is free to
    // carry the interface hue.
    const int hue = fuzz::HueFrom(static_cast<std::uint16_t>(index->header & 0xFFFF));
    for (const skin::PackEntry& entry : index->entries) {
        (void)skin::ReadPackText(entry.name, *index);
        CheckPicture(skin::LoadPackBitmap(entry.name, *index), "the plain loader", entry.name);
        CheckPicture(skin::LoadTintedPackBitmap(entry.name, *index, hue), "the tinted loader", entry.name);
        const gfx::Bitmap background = skin::LoadTintedBackground(entry.name, *index, hue);
        CheckPicture(background, "the background loader", entry.name);
        if (!background.IsNull() && skin::RetainedTintedBackground().size() < 40)
            fuzz::Fail("the background of \"%s\" keeps no buffer", entry.name.c_str());
    }
    skin::FreeTintedBackgroundBuffer();

    // The channel menu shows the picture of each listed group, which may be
    // in any picture format the graphics layer decodes.
    tv::Catalogue catalogue;
    catalogue.LoadChannels(*index);
    for (const std::string& group : catalogue.Groups().Names()) {
        const std::string name = tv::GroupList::PictureName(group);
        const std::uint16_t entry = skin::FindPackEntry(name, *index);
        if (entry == skin::kNoPackEntry) continue;
        if (const auto bytes = skin::ReadPackEntryData(entry, *index)) {
            const gfx::Bitmap picture = gfx::DecodePicture(bytes->data(), bytes->size());
            if (!picture.IsNull() &&
                (picture.Width() > gfx::kMaxPictureSide || picture.Height() > gfx::kMaxPictureSide))
                fuzz::Fail("the group picture \"%s\" is %d x %d", name.c_str(), picture.Width(), picture.Height());
        }
    }

    CheckRewrite(*index, data);
    return 0;
}
