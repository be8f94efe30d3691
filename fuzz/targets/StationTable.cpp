// The radio's station list ("channels.rd" of a pack) as the radio window
// takes it in: parsed, given its keys by country, its countries listed with
// their stations, a station found by its key (presets, the station menu) and
// by its name (favourites, the station tree).
#include <set>

#include "FuzzSupport.h"
#include "radio/StationTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    radio::StationTable table = radio::StationTable::Parse(text);
    if (table.Count() > radio::StationTable::kMaxRecords) fuzz::Fail("%zu records", table.Count());
    table.NumberStations();

    // Each country gets one number more than its stations need, so no key
    // can be beyond twice the records, and none is given twice.
    const auto limit = static_cast<std::int64_t>(2 * table.Count());
    std::set<std::string_view> countriesWithKeys;
    std::set<std::string_view> countriesWithoutKeys;
    for (std::size_t i = 0; i < table.Count(); ++i) {
        const radio::StationRecord& record = table[i];
        for (const std::string* line : {&record.country, &record.description, &record.name})
            if (line->find('\n') != std::string::npos) fuzz::Fail("record %zu holds a line end", i);
        if (record.enabled && record.position != static_cast<std::int32_t>(i))
            fuzz::Fail("record %zu says it is at %d", i, record.position);
        if (record.key < 0 || record.key > limit) fuzz::Fail("record %zu has key %d", i, record.key);
        if (!record.enabled && record.key != 0) fuzz::Fail("record %zu is not offered but has key %d", i, record.key);
        if (!record.enabled) continue;
        // A country's stations are numbered together or not at all.
        (record.key != 0 ? countriesWithKeys : countriesWithoutKeys).insert(record.country);
        if (i < 64 && record.key != 0 && table.FindStationByKey(record.key) != static_cast<int>(i))
            fuzz::Fail("key %d of record %zu leads elsewhere", record.key, i);
        // Lookups by name find the first record of that name.
        if (i < 64) {
            const int found = table.FindStationByName(record.name);
            if (found < 0 || static_cast<std::size_t>(found) > i) fuzz::Fail("record %zu is not found by its name", i);
        }
    }
    for (const std::string_view country : countriesWithKeys)
        if (countriesWithoutKeys.count(country)) fuzz::Fail("only some stations of a country have keys");
    if (table.FindStationByKey(0) != -1) fuzz::Fail("key 0 found a station");

    // Every offered station is under exactly one listed country.
    const std::vector<std::string> countries = table.Countries();
    if (std::set<std::string>(countries.begin(), countries.end()).size() != countries.size())
        fuzz::Fail("a country is listed twice");
    std::size_t listed = 0;
    for (const std::string& country : countries) {
        const std::vector<int> stations = table.StationsOf(country);
        if (stations.empty()) fuzz::Fail("a listed country has no station");
        listed += stations.size();
    }
    if (listed != static_cast<std::size_t>(table.EnabledCount()))
        fuzz::Fail("%zu stations under the countries, %d offered", listed, table.EnabledCount());
    return 0;
}
