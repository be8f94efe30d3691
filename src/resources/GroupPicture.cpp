/*
 * Copies each non-blank character of the group, then appends the four-character extension into the
 * reserved room.
 */
#include "resources/GroupPicture.h"

namespace resources {

std::string GroupPictureName(std::string_view group)
{
    std::string name;
    name.reserve(group.size() + 4);
    for (char c : group)
        if (c != ' ') name += c;
    name += ".bmp";
    return name;
}

} // namespace resources
