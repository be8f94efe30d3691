/*
 * Parses the key=value lines of a CDDB entry into a CddbEntry and formats it for the track list.
 * Values of a repeated key are appended in line order. Track titles are gathered by number in a
 * map, then copied out in order.
 */
#include "cd/CddbEntry.h"

#include <charconv>
#include <map>

#include "cd/CddbReply.h"

namespace cd {

namespace {

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// "TTITLE12" gives 12; -1 for any other key.
int TitleNumber(std::string_view key)
{
    constexpr std::string_view prefix = "TTITLE";
    // Accepts one to three characters after the prefix, and from_chars must consume all of them,
    // so "TTITLE" and "TTITLE1a" give -1; a signed "TTITLE-1" reads as -1 and the caller's n >= 0
    // test drops it.
    if (key.size() <= prefix.size() || key.size() > prefix.size() + 3 || key.substr(0, prefix.size()) != prefix) return -1;
    const std::string_view digits = key.substr(prefix.size());
    int n = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc{} || end != digits.data() + digits.size()) return -1;
    return n;
}

} // namespace

CddbEntry ParseEntry(std::string_view text)
{
    CddbEntry entry;
    std::map<int, std::string> titles;
    for (std::string_view line : SplitLines(text)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || line.starts_with('#')) continue;
        const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "DTITLE") entry.discTitle += value;
        else if (key == "DYEAR") entry.year += value;
        else if (key == "DGENRE") entry.genre += value;
        else if (const int n = TitleNumber(key); n >= 0 && n < CddbEntry::kMaxTitles) titles[n] += value;
    }
    // Stops at the first missing number: with TTITLE0, TTITLE1 and TTITLE3, only two titles are
    // kept.
    for (int i = 0; i < CddbEntry::kMaxTitles; ++i) {
        const auto it = titles.find(i);
        if (it == titles.end()) break;
        entry.trackTitles.push_back(std::move(it->second));
    }
    return entry;
}

std::string CddbEntry::AlbumLine() const
{
    // For discTitle "A / B", genre "rock" and year "1999" this gives "Album: A / B rock [1999]";
    // an empty year adds no brackets.
    std::string line = "Album: " + discTitle + " " + genre;
    if (!year.empty()) line += " [" + year + "]";
    return line;
}

std::vector<std::string> CddbEntry::ListLines() const
{
    std::vector<std::string> lines{AlbumLine()};
    for (std::size_t i = 0; i < trackTitles.size(); ++i)
        lines.push_back("Track " + std::to_string(i + 1) + ": " + trackTitles[i]);
    return lines;
}

ArtistAndAlbum SplitDiscTitle(std::string_view discTitle)
{
    const std::size_t slash = discTitle.find('/');
    if (slash == std::string_view::npos) return {std::string(discTitle), std::string(discTitle)};
    return {std::string(TrimSpaces(discTitle.substr(0, slash))), std::string(TrimSpaces(discTitle.substr(slash + 1)))};
}

} // namespace cd
