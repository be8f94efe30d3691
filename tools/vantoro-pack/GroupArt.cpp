/*
 * Picks the caption, tile colour and symbol for an imported channel group from its name alone.
 * Caption takes the first run of letters and digits in capitals, and ArtForGroup shortens it until
 * the measuring callback says it fits. The lowered name is searched for theme words in table
 * order, and the first hit also takes the colour of the default skin's group with that symbol. A
 * name with no hit gets colour and symbol from its hash, so reimporting the same name gives the
 * same art.
 */
#include "GroupArt.h"

#include <array>
#include <cstdint>

#include "ChannelLists.h"
#include "platform/base/Ascii.h"

namespace packtool {

namespace {

// Eight slots per theme; a shorter list leaves empty views at its end, which the search skips.
struct Theme {
    std::array<std::string_view, 8> words;
    int symbol;
};

// Words that name the theme of a default group, by that group's symbol.
constexpr std::array<Theme, 6> kThemes = {{
    {{"news", "world", "weather", "business", "politic", "info"}, 0},
    {{"music", "radio", "hits", "song", "concert"}, 1},
    {{"sport", "football", "soccer", "racing", "fitness", "outdoor"}, 2},
    {{"nature", "travel", "documentar", "science", "animal", "history", "education", "culture"}, 3},
    {{"kid", "child", "animation", "cartoon", "family", "entertainment", "comedy", "lifestyle"}, 4},
    {{"movie", "cinema", "film", "series", "classic", "drama"}, 5},
}};

// Tile colours as 0xRRGGBB. Entry 0 is the fallback for a theme that no default group carries, and
// the whole list serves names that match no theme.
constexpr std::array<unsigned, 8> kOtherColours = {0x5B4FB3, 0x1F8FA8, 0x8A5A2B, 0x3F7F5F,
                                                   0xA8433F, 0x6B6B7B, 0x2D6E9E, 0x93408F};

// Captions stop at twelve characters, so "DOCUMENTARIES" becomes "DOCUMENTARIE".
constexpr std::size_t kCaptionLetters = 12;

// 32-bit FNV-1a over the name's bytes; it depends on nothing but the text, so the result is the
// same on every run.
std::uint32_t Fnv1a(std::string_view text)
{
    std::uint32_t h = 2166136261u;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}

// The first run of ASCII letters and digits, in capitals.
std::string Caption(std::string_view group)
{
    std::string caption;
    for (const char c : group) {
        if (!base::IsAsciiAlnum(c)) {
            if (!caption.empty()) break;
            continue;
        }
        caption += base::AsciiUpper(c);
        if (caption.size() == kCaptionLetters) break;
    }
    // A name without any ASCII letter or digit, such as "***", gets the caption "TV".
    return caption.empty() ? "TV" : caption;
}

} // namespace

GroupArt ArtForGroup(std::string_view group, const std::function<int(std::string_view)>& widthOf, int room)
{
    GroupArt art;
    const std::string firstWord = Caption(group);
    art.caption = firstWord;
    // Tries ever shorter prefixes with a full stop. For example, "SPORTS" becomes "SPORT.", then
    // "SPOR.", down to "SP."; a caption still too wide at two letters stays that way.
    for (std::size_t keep = firstWord.size() - 1; keep >= 2 && widthOf(art.caption) > room; --keep)
        art.caption = firstWord.substr(0, keep) + ".";
    const std::string lower = base::AsciiLowered(group);
    for (const Theme& theme : kThemes) {
        for (const std::string_view word : theme.words) {
            // Words match anywhere in the name, so "politic" catches "Politics". Themes are tried
            // in order, so "Music News" gets the news symbol.
            if (word.empty() || lower.find(word) == std::string::npos) continue;
            art.symbol = theme.symbol;
            art.colour = kOtherColours[0];
            for (const skingen::ChannelGroupArt& g : skingen::DefaultChannelGroups())
                if (g.symbol == theme.symbol) art.colour = g.colour;
            return art;
        }
    }
    // Colour comes from the hash modulo 8 and symbol from the hash divided by 8, modulo 6, so the
    // two need not move together.
    const std::uint32_t h = Fnv1a(group);
    art.colour = kOtherColours[h % kOtherColours.size()];
    art.symbol = static_cast<int>((h / kOtherColours.size()) % kThemes.size());
    return art;
}

} // namespace packtool
