#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tv/ChannelRecord.h"

namespace tv {

// The channel groups in order of first appearance. A group is listed only when
// its name occurs nowhere in the listed names run together, so a group whose
// name is part of an earlier one's ("News" after "Business News") is not
// listed, and its channels keep whatever group index they had.
class GroupList {
public:
    // Groups beyond this many are not listed.
    static constexpr std::size_t kMaxGroups = 220;

    // Lists the groups of `records` and sets the group index of every record
    // whose group is listed.
    static GroupList Build(std::vector<ChannelRecord>& records);

    const std::vector<std::string>& Names() const { return m_names; }
    std::size_t Count() const { return m_names.size(); }

    // Place of the listed group named exactly `group`; -1 when not listed.
    int Find(std::string_view group) const;

    // Pack entry of a group's picture: the name without its blanks, then ".bmp".
    static std::string PictureName(std::string_view group);

private:
    std::vector<std::string> m_names;
    std::string m_joined; // every listed name, back to back, for the substring test
};

} // namespace tv
