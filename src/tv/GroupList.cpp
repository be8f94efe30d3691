/*
 * Lists the channel groups in one pass over the records, and tells each record its group's place
 * by looking up the exact name.
 */
#include "tv/GroupList.h"

#include "resources/GroupPicture.h"

namespace tv {

GroupList GroupList::Build(std::vector<ChannelRecord>& records)
{
    GroupList list;
    for (ChannelRecord& record : records) {
        // The test runs over the names joined without separators, so after "AB" and "CD" a group
        // "BC" is not listed; an empty name is always found, so it is never listed.
        if (list.m_names.size() < kMaxGroups && list.m_joined.find(record.group) == std::string::npos) {
            list.m_names.push_back(record.group);
            list.m_joined += record.group;
        }
        if (const int index = list.Find(record.group); index >= 0) record.groupIndex = index;
    }
    return list;
}

int GroupList::Find(std::string_view group) const
{
    for (std::size_t i = m_names.size(); i-- > 0;) {
        if (m_names[i] == group) return static_cast<int>(i);
    }
    return -1;
}

std::string GroupList::PictureName(std::string_view group)
{
    return resources::GroupPictureName(group);
}

} // namespace tv
