/*
 * Holds the built-in TV channel list, radio station list and per-group art as function-local
 * static tables, built on the first call and returned by reference from then on. Each entry's text
 * fields are string_views over string literals, so the tables own no text storage. The six group
 * names in DefaultChannelGroups are spelled exactly as the six themes used in the TV list.
 * FormatChannelList turns either list into the line-based text the pack stores.
 */
#include "ChannelLists.h"

namespace skingen {

const std::vector<ListEntry>& DefaultTvChannels()
{
    // Twenty channels, kept together by theme, each with attribute 0. The catalogue numbers
    // channels by their position here, so inserting or reordering an entry renumbers every channel
    // after it.
    static const std::vector<ListEntry> channels = {
        {"World News", "Headlines from five continents, around the clock", 0, "Compass 24"},
        {"World News", "Business, markets and the morning papers", 0, "Ledger Line"},
        {"World News", "Weather maps and travel warnings", 0, "Skyward Weather"},
        {"World News", "Debates and interviews from the capitals", 0, "Forum Direct"},
        {"Music Videos", "Chart hits and new releases", 0, "Pulse Hits"},
        {"Music Videos", "Late-night jazz and soul sessions", 0, "Velvet Lounge"},
        {"Music Videos", "Live stage recordings, loud and proud", 0, "Amplifier Live"},
        {"Music Videos", "Dance floors from around the world", 0, "Tempo Club"},
        {"Sport Arena", "Matches, results and the talk after them", 0, "Stadium One"},
        {"Sport Arena", "Mountain stages and city criteriums", 0, "Chainring TV"},
        {"Sport Arena", "Regattas and coastal racing", 0, "Spinnaker"},
        {"Nature and Travel", "Wild places filmed slowly", 0, "Open Horizon"},
        {"Nature and Travel", "Coastlines, reefs and the open sea", 0, "Deep Current"},
        {"Nature and Travel", "Rail journeys across three continents", 0, "Slow Rail"},
        {"Kids Corner", "Cartoons and songs for the little ones", 0, "Paper Kite"},
        {"Kids Corner", "Puzzles, science and crafts", 0, "Curious Cub"},
        {"Kids Corner", "Bedtime stories read aloud", 0, "Moonbeam"},
        {"Cinema Classics", "Black-and-white films from the golden age", 0, "Silver Reel"},
        {"Cinema Classics", "Westerns and adventure serials", 0, "Dust Trail"},
        {"Cinema Classics", "Silent comedies with live scores", 0, "Matinee Hall"},
    };
    return channels;
}

const std::vector<ListEntry>& DefaultRadioStations()
{
    // Fifteen stations, three per country, with the country in the group field. Station numbers
    // also follow file order.
    static const std::vector<ListEntry> stations = {
        {"Canada", "Folk and roots from the east coast", 0, "Lighthouse Folk"},
        {"Canada", "Classical music through the night", 0, "Northern Strings"},
        {"Canada", "Indie rock and college radio", 0, "Maple Static"},
        {"Brazil", "Bossa nova and samba", 0, "Praia Serena"},
        {"Brazil", "Forro and northeastern dance music", 0, "Sanfona Viva"},
        {"Brazil", "Talk and football from Porto Alegre", 0, "Arquibancada"},
        {"Norway", "Ambient and electronic from the fjords", 0, "Polar Drift"},
        {"Norway", "Traditional fiddle music", 0, "Hardanger Hall"},
        {"Norway", "Jazz from the harbour clubs", 0, "Kaikanten Jazz"},
        {"Japan", "City pop and eighties classics", 0, "Neon Avenue"},
        {"Japan", "Shamisen, koto and new folk", 0, "Kumo Radio"},
        {"Japan", "Lo-fi beats for studying", 0, "Quiet Desk"},
        {"Kenya", "Benga and Afro-pop hits", 0, "Savanna Beat"},
        {"Kenya", "Gospel choirs and praise", 0, "Highland Voices"},
        {"Kenya", "Taarab from the coast", 0, "Pwani Breeze"},
    };
    return stations;
}

const std::vector<ChannelGroupArt>& DefaultChannelGroups()
{
    // Symbol indices run 0 to 5 in order; SkinBuilder's GroupSymbol draws a film reel for any
    // index it has no case for.
    static const std::vector<ChannelGroupArt> groups = {
        {"World News", "NEWS", 0x1F5FBF, 0},
        {"Music Videos", "MUSIC", 0xB0248C, 1},
        {"Sport Arena", "SPORT", 0x2E9A3A, 2},
        {"Nature and Travel", "NATURE", 0x11847E, 3},
        {"Kids Corner", "KIDS", 0xE0A000, 4},
        {"Cinema Classics", "CINEMA", 0xB3261E, 5},
    };
    return groups;
}

std::string FormatChannelList(const std::vector<ListEntry>& entries)
{
    // The count comes first so a reader knows how many four-line records follow. An empty list
    // yields just "0\r\n", and one entry yields five lines in all.
    std::string text = std::to_string(entries.size()) + "\r\n";
    for (const ListEntry& e : entries) {
        text.append(e.group).append("\r\n");
        text.append(e.description).append("\r\n");
        // The attribute is written as decimal text, so a negative value keeps its minus sign.
        text.append(std::to_string(e.attribute)).append("\r\n");
        text.append(e.name).append("\r\n");
    }
    return text;
}

} // namespace skingen
