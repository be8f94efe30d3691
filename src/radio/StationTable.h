#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skin {
struct PackIndex;
}

namespace radio {

// One station of "channels.rd". The stream address is not here: it is
// fetched from the catalogue when the station is played (station number =
// position + 1).
struct StationRecord {
    std::string country;
    std::string description;    // the station tree's info tip
    std::int32_t attribute = 0; // kept as read, never interpreted
    std::string name;           // display name; tree, menu and favourites find a station by it
    std::int32_t position = 0;  // 0-based block order
    bool enabled = false;       // read from a block of the list; only these are offered
    std::int32_t key = 0;       // given by NumberStations: the menu's command number and a preset's value
};

// The station list: a count line, then blocks of four lines (country,
// description, attribute, name), read as the TV channel list is read. The
// table has as many records as the count says; records the text has no
// block for stay empty and disabled.
class StationTable {
public:
    // A count line can say anything; no more records than this are made.
    static constexpr std::size_t kMaxRecords = 100000;

    static StationTable Parse(std::string_view text);
    // The pack entry "channels.rd"; a missing entry gives an empty table.
    static StationTable LoadStationTable(const skin::PackIndex& pack);

    // Keys grouped by country, in the order the countries first appear among
    // enabled stations: the first country's stations get 1, 2, ..., and each
    // further country starts one number after the previous one's last key
    // plus one. A country whose name is part of a country seen before counts
    // as seen (Ireland after Northern Ireland) and its stations keep key 0.
    void NumberStations();

    // First position whose key is `key`; -1 when none (key 0 included: it
    // means "no key").
    int FindStationByKey(int key) const;
    // First position whose name equals `name` byte for byte; -1 when none.
    int FindStationByName(std::string_view name) const;

    // Countries in table order, each once, that have an enabled station.
    std::vector<std::string> Countries() const;
    // Positions of the enabled stations of `country` (exact), in table order.
    std::vector<int> StationsOf(std::string_view country) const;
    int EnabledCount() const;

    std::size_t Count() const { return m_records.size(); }
    bool Empty() const { return m_records.empty(); }
    const StationRecord& operator[](std::size_t position) const { return m_records[position]; }
    const std::vector<StationRecord>& Records() const { return m_records; }

private:
    std::vector<StationRecord> m_records;
};

} // namespace radio
