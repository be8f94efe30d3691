#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tv/ChannelRecord.h"

namespace skin {
struct PackIndex;
}

namespace tv {

// The channel list of "channels.tv": a count line, then one block of four
// lines per channel (group, description, attribute, name), lines ending in
// CR LF (bare LF reads the same). The table has as many records as the count
// line says, whatever the blocks; records the text has no block for stay
// empty. Reading stops early after a block whose name line is empty, and a
// last line without a line end reads as empty.
class ChannelTable {
public:
    // A count line can say anything; no more records than this are made.
    static constexpr std::size_t kMaxRecords = 100000;

    ChannelTable() = default;

    static ChannelTable Parse(std::string_view text);
    // The pack entry "channels.tv" (name matched ignoring case); a missing
    // entry reads as empty text and gives an empty table.
    static ChannelTable LoadChannelTable(const skin::PackIndex& pack);

    // Gives every record its command number: its place in the table.
    void Number();

    // Position of the first record whose name equals `name` byte for byte; -1 when none does.
    int FindChannelByName(std::string_view name) const;

    std::size_t Count() const { return m_records.size(); }
    bool Empty() const { return m_records.empty(); }
    const ChannelRecord& operator[](std::size_t position) const { return m_records[position]; }
    const std::vector<ChannelRecord>& Records() const { return m_records; }
    std::vector<ChannelRecord>& Records() { return m_records; }

    // One line of a block as the parser cleans it: a '#' at index 2 or later
    // cuts the line before the character in front of it, then trailing white
    // space goes. Leading white space stays.
    static std::string CleanLine(std::string_view line);

private:
    std::vector<ChannelRecord> m_records;
};

} // namespace tv
