#include "tooling/ChannelImport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "pack/InterfacePack.h"
#include "pack/PackWriter.h"
#include "platform/base/Ascii.h"
#include "tooling/SiteFolder.h"
#include "tv/ChannelTable.h"
#include "tv/GroupList.h"
#include "tv/SiteAddress.h"

namespace tv {

namespace {

// Cuts to at most `limit` bytes without splitting a UTF-8 sequence, then
// drops the blanks the cut may have left at the end: the channel list reader
// trims them, and a field must read back exactly as it was written.
void CutUtf8(std::string& text, std::size_t limit)
{
    if (text.size() > limit) {
        std::size_t end = limit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.resize(end);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

// One line of the list: no control characters, no '#', single blanks, no
// blanks at either end, at most `limit` bytes.
std::string CleanField(std::string_view text, std::size_t limit)
{
    std::string clean;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '#') continue;
        if (u < 0x20 || u == 0x7F || c == ' ') {
            if (!clean.empty() && clean.back() != ' ') clean += ' ';
        } else {
            clean += c;
        }
    }
    CutUtf8(clean, limit);
    return clean;
}

// "CNN (720p) [Geo-blocked] [Not 24/7]" -> "CNN (720p)" and "Geo-blocked, Not 24/7".
void SplitLabels(std::string_view title, std::string& name, std::string& labels)
{
    std::string rest;
    for (std::size_t i = 0; i < title.size();) {
        const auto close = title[i] == '[' ? title.find(']', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            rest += title[i++];
            continue;
        }
        const std::string label = CleanField(title.substr(i + 1, close - i - 1), ChannelImport::kMaxNameBytes);
        if (!label.empty()) labels += (labels.empty() ? "" : ", ") + label;
        rest += ' ';
        i = close + 1;
    }
    name = CleanField(rest, ChannelImport::kMaxNameBytes);
    CutUtf8(labels, ChannelImport::kMaxNameBytes * 2);
}

bool Swallowed(const std::vector<std::string>& order, std::size_t index)
{
    std::string joined;
    for (std::size_t i = 0; i < index; ++i) joined += order[i];
    return joined.find(order[index]) != std::string::npos;
}

// Group order: first appearance, with every group that the group list's
// substring test would hide moved to the front, as long as that helps.
std::vector<std::string> ArrangeGroups(std::vector<std::string> order)
{
    for (std::size_t round = 0; round < 4 * order.size(); ++round) {
        std::size_t hidden = order.size();
        for (std::size_t i = 1; i < order.size() && hidden == order.size(); ++i) {
            if (Swallowed(order, i)) hidden = i;
        }
        if (hidden == order.size()) break;
        std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(hidden),
                    order.begin() + static_cast<std::ptrdiff_t>(hidden) + 1);
    }
    return order;
}

// "12.ch" (or "12.rd" for `extension` ".rd") gives 12.
bool IsNumberedCatalogueFile(const std::string& file, std::string_view extension, long& number)
{
    if (file.size() <= extension.size() || file.compare(file.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    const std::string digits = file.substr(0, file.size() - extension.size());
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), base::IsAsciiDigit))
        return false;
    number = std::stol(digits);
    return true;
}

} // namespace

ChannelImport ChannelImport::FromPlaylist(const M3uPlaylist& playlist, int kind)
{
    ChannelImport import;
    import.m_kind = kind == kRadioStation ? kRadioStation : kTvChannel;
    const bool radio = import.m_kind == kRadioStation;
    const std::string what = radio ? "stations" : "channels";
    import.m_warnings = playlist.Warnings();

    std::vector<ImportedChannel> found;
    std::vector<std::string> groupOrder;
    std::set<std::string> seenGroups;
    for (const M3uEntry& entry : playlist.Entries()) {
        const std::string where = "line " + std::to_string(entry.line) + ": ";
        if (entry.address.size() > kMaxAddressBytes) {
            import.m_warnings.push_back(where + "the address is longer than " + std::to_string(kMaxAddressBytes) +
                                        " bytes, skipped");
            continue;
        }
        if (found.size() >= ChannelTable::kMaxRecords) {
            import.m_warnings.push_back(where + "more than " + std::to_string(ChannelTable::kMaxRecords) + " " + what +
                                        ", the rest skipped");
            break;
        }
        ImportedChannel channel;
        SplitLabels(entry.title.empty() ? entry.tvgName : entry.title, channel.name, channel.description);
        // A channel of several groups ("Kids;Animation") goes under the first.
        const std::string& group = radio && entry.group.empty() ? entry.country : entry.group;
        channel.group = CleanField(group.substr(0, group.find(';')), kMaxGroupBytes);
        if (channel.group.empty()) channel.group = kDefaultGroup;
        channel.address = entry.address;
        if (seenGroups.insert(channel.group).second) groupOrder.push_back(channel.group);
        found.push_back(std::move(channel));
    }

    // The program lists at most GroupList::kMaxGroups groups; the channels of
    // any further group join the default one. The radio's country list has
    // no such bound.
    if (!radio && groupOrder.size() > GroupList::kMaxGroups) {
        const auto end = groupOrder.begin() + GroupList::kMaxGroups;
        const bool haveDefault = std::find(groupOrder.begin(), end, kDefaultGroup) != end;
        groupOrder.resize(haveDefault ? GroupList::kMaxGroups : GroupList::kMaxGroups - 1);
        if (!haveDefault) groupOrder.emplace_back(kDefaultGroup);
        const std::set<std::string> kept(groupOrder.begin(), groupOrder.end());
        for (ImportedChannel& channel : found) {
            if (!kept.count(channel.group)) channel.group = kDefaultGroup;
        }
        import.m_warnings.push_back("more than " + std::to_string(GroupList::kMaxGroups) + " groups: the channels of the rest go under \"" +
                                    std::string(kDefaultGroup) + "\"");
    }

    std::map<std::string, std::vector<std::size_t>> members;
    for (std::size_t i = 0; i < found.size(); ++i) members[found[i].group].push_back(i);
    const std::vector<std::string> arranged = ArrangeGroups(groupOrder);
    for (const std::string& group : arranged) {
        for (const std::size_t i : members[group]) import.m_channels.push_back(std::move(found[i]));
    }

    // Names are how the program finds a channel, so each must be there and be
    // unique: a repeated name gets the first free number from 2. The numbers
    // below the last one a name got stay taken, so the search for its next
    // copy starts there; public lists repeat a title thousands of times.
    std::set<std::string> names;
    std::map<std::string, int> nextCopy;
    for (std::size_t i = 0; i < import.m_channels.size(); ++i) {
        std::string& name = import.m_channels[i].name;
        if (name.empty()) name = (radio ? "Station " : "Channel ") + std::to_string(i + 1);
        if (!names.insert(name).second) {
            const std::string base = name;
            int& copy = nextCopy.try_emplace(base, 2).first->second;
            while (!names.insert(name = base + " (" + std::to_string(copy) + ")").second) ++copy;
            ++copy;
        }
    }

    if (radio) {
        // Every country is listed; one the key numbering takes for seen
        // already gives its stations no keys, and so no menu entries or presets.
        import.m_groups = arranged;
        for (std::size_t i = 1; i < arranged.size(); ++i) {
            if (Swallowed(arranged, i))
                import.m_warnings.push_back("the country \"" + arranged[i] +
                                            "\" is part of the other country names run together; its stations get no keys");
        }
        return import;
    }
    ChannelTable table = ChannelTable::Parse(import.ListText());
    GroupList groups = GroupList::Build(table.Records());
    import.m_groups = groups.Names();
    for (const std::string& group : groupOrder) {
        if (groups.Find(group) < 0)
            import.m_warnings.push_back("the group \"" + group +
                                        "\" is part of the other group names run together and will not be listed");
    }
    return import;
}

std::string_view ChannelImport::ListEntry() const
{
    return m_kind == kRadioStation ? "channels.rd" : "channels.tv";
}

std::string ChannelImport::ListText() const
{
    std::string text = std::to_string(m_channels.size()) + "\r\n";
    for (const ImportedChannel& channel : m_channels) {
        text += channel.group + "\r\n" + channel.description + "\r\n0\r\n" + channel.name + "\r\n";
    }
    return text;
}

bool ChannelImport::WriteSite(const SiteFolder& site, std::string* error) const
{
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        if (!site.WriteCatalogueFile(m_kind, static_cast<int>(i + 1), m_channels[i].address, error)) return false;
    }
    if (!site.WritePages(error)) return false;

    const std::filesystem::path folder =
        std::filesystem::path(site.Root()) / std::string(kSiteFolder) / std::string(kPackageFolder);
    const std::string_view extension = m_kind == kRadioStation ? ".rd" : ".ch";
    std::error_code failed;
    for (const auto& item : std::filesystem::directory_iterator(folder, failed)) {
        long number = 0;
        if (item.is_regular_file(failed) && IsNumberedCatalogueFile(item.path().filename().string(), extension, number) &&
            number > static_cast<long>(m_channels.size()))
            std::filesystem::remove(item.path(), failed);
    }
    return true;
}

bool ChannelImport::UpdatePack(const std::string& packPath, const GroupPictureMaker& drawGroup, std::string* error) const
{
    const auto index = skin::ReadPackIndex(packPath, error);
    if (!index) return false;

    std::vector<skin::PackFile> files;
    files.reserve(index->entries.size() + m_groups.size() + 1);
    for (std::size_t i = 0; i < index->entries.size(); ++i) {
        auto data = skin::ReadPackEntryData(static_cast<std::uint16_t>(i), *index, error);
        if (!data) return false;
        files.push_back({index->entries[i].name, std::move(*data), true});
    }

    const std::string text = ListText();
    const std::string entryName(ListEntry());
    const std::uint16_t listEntry = skin::FindPackEntry(entryName, *index);
    if (listEntry == skin::kNoPackEntry) files.push_back({entryName, {}});
    files[listEntry == skin::kNoPackEntry ? files.size() - 1 : listEntry].data.assign(text.begin(), text.end());

    std::set<std::string> added;
    // The radio shows no group pictures.
    for (const std::string& group : m_kind == kTvChannel ? m_groups : std::vector<std::string>{}) {
        const std::string picture = GroupList::PictureName(group);
        if (skin::FindPackEntry(picture, *index) != skin::kNoPackEntry || !added.insert(picture).second) continue;
        if (!drawGroup) continue;
        std::vector<std::uint8_t> bmp = drawGroup(group);
        if (!bmp.empty()) files.push_back({picture, std::move(bmp)});
    }
    return skin::WritePack(packPath, files, index->header, error);
}

} // namespace tv
