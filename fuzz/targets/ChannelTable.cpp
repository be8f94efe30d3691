// A channel list ("channels.tv" of a pack; the radio's "channels.rd" is read
// by the same table parser) as the program takes it in: parsed, numbered,
// its groups listed with their pictures' entry names, and a channel looked
// up by name as a catalogue fetch does.
#include "FuzzSupport.h"
#include "tv/ChannelTable.h"
#include "tv/GroupList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    tv::ChannelTable table = tv::ChannelTable::Parse(text);
    if (table.Count() > tv::ChannelTable::kMaxRecords) fuzz::Fail("%zu records", table.Count());
    table.Number();
    const tv::GroupList groups = tv::GroupList::Build(table.Records());
    if (groups.Count() > tv::GroupList::kMaxGroups) fuzz::Fail("%zu groups listed", groups.Count());
    for (const std::string& group : groups.Names()) (void)tv::GroupList::PictureName(group);

    for (std::size_t i = 0; i < table.Count(); ++i) {
        const tv::ChannelRecord& record = table[i];
        for (const std::string* line : {&record.group, &record.description, &record.name})
            if (line->find('\n') != std::string::npos) fuzz::Fail("record %zu holds a line end", i);
        if (const int listed = groups.Find(record.group); listed >= 0 && record.groupIndex != listed)
            fuzz::Fail("record %zu of a listed group points at another one", i);
        // Lookups by name find the first record of that name.
        const int found = table.FindChannelByName(record.name);
        if (found < 0 || static_cast<std::size_t>(found) > i) fuzz::Fail("record %zu is not found by its name", i);
        if (i >= 64) break; // the lookups are linear; a few show they work
    }
    return 0;
}
