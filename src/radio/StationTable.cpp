#include "radio/StationTable.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "pack/InterfacePack.h"
#include "platform/shell/Files.h"
#include "tv/ChannelTable.h"

namespace radio {

StationTable StationTable::Parse(std::string_view text)
{
    StationTable table;
    const auto firstLf = text.find('\n');
    if (firstLf == std::string_view::npos) return table;

    std::string countLine(text.substr(0, firstLf));
    if (!countLine.empty() && countLine.back() == '\r') countLine.pop_back();
    const int count = shell::ParseInt(countLine);
    if (count <= 0) return table;
    table.m_records.resize(std::min(static_cast<std::size_t>(count), kMaxRecords));

    // Past the last LF every line reads as empty, a final line without its
    // own LF included.
    std::size_t cursor = firstLf + 1;
    auto nextLine = [&]() -> std::string_view {
        if (cursor >= text.size()) return {};
        const auto lf = text.find('\n', cursor);
        if (lf == std::string_view::npos) {
            cursor = text.size();
            return {};
        }
        const std::string_view line = text.substr(cursor, lf - cursor);
        cursor = lf + 1;
        return line;
    };

    bool lastNameEmpty = false;
    // A block must start within the text: past its end there are only the
    // empty lines of a count that promised more than the list holds.
    for (std::size_t i = 0; i < table.m_records.size() && !lastNameEmpty && cursor < text.size(); ++i) {
        StationRecord& record = table.m_records[i];
        record.country = tv::ChannelTable::CleanLine(nextLine());
        record.description = tv::ChannelTable::CleanLine(nextLine());
        record.attribute = shell::ParseInt(tv::ChannelTable::CleanLine(nextLine()));
        record.name = tv::ChannelTable::CleanLine(nextLine());
        record.position = static_cast<std::int32_t>(i);
        record.enabled = true;
        lastNameEmpty = record.name.empty();
    }
    return table;
}

StationTable StationTable::LoadStationTable(const skin::PackIndex& pack)
{
    return Parse(skin::ReadPackText("channels.rd", pack));
}

void StationTable::NumberStations()
{
    // Every country's positions at once, so a long list is walked once per
    // country's own stations rather than once per country.
    std::unordered_map<std::string_view, std::vector<std::size_t>> members;
    for (std::size_t i = 0; i < m_records.size(); ++i) members[m_records[i].country].push_back(i);

    std::string seen;
    std::int32_t stations = 0;
    std::int32_t countries = 0;
    for (const StationRecord& record : m_records) {
        if (!record.enabled) continue;
        // A substring test, as the keys have always been given: a country
        // named inside one seen before counts as seen.
        if (seen.find(record.country) != std::string::npos) continue;
        seen += record.country;
        for (const std::size_t i : members[record.country]) {
            m_records[i].key = countries + stations + 1;
            ++stations;
        }
        ++countries;
    }
}

int StationTable::FindStationByKey(int key) const
{
    if (key == 0) return -1;
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].key == key) return static_cast<int>(i);
    return -1;
}

int StationTable::FindStationByName(std::string_view name) const
{
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> StationTable::Countries() const
{
    std::unordered_set<std::string_view> withStation;
    for (const StationRecord& r : m_records)
        if (r.enabled) withStation.insert(r.country);
    std::vector<std::string> countries;
    std::unordered_set<std::string_view> listed;
    for (const StationRecord& r : m_records) {
        if (!listed.insert(r.country).second) continue;
        if (withStation.count(r.country)) countries.push_back(r.country);
    }
    return countries;
}

std::vector<int> StationTable::StationsOf(std::string_view country) const
{
    std::vector<int> positions;
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].enabled && m_records[i].country == country) positions.push_back(static_cast<int>(i));
    return positions;
}

int StationTable::EnabledCount() const
{
    return static_cast<int>(
        std::count_if(m_records.begin(), m_records.end(), [](const StationRecord& r) { return r.enabled; }));
}

} // namespace radio
