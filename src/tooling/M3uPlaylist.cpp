/*
 * Turns playlist text into entries plus warnings for what was skipped. Parse drops a UTF-8 byte
 * order mark and hands PLS text to ParsePls. Otherwise it walks the lines with ForEachLine: an
 * #EXTINF line starts a pending entry, an #EXTGRP line may fill its group, and the next line not
 * starting with '#' becomes its address. ParsePls gathers File and Title lines by their number and
 * emits the entries in ascending number order. Both parsers resolve relative addresses against
 * `folder` through Absolute.
 */
#include "tooling/M3uPlaylist.h"

#include <map>

#include "platform/base/Ascii.h"
#include "tv/SiteAddress.h"

namespace tv {

namespace {

// CR and LF are left out because ForEachLine has already split on them, so Trim only removes
// blanks inside a line.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// `-1 tvg-id="a.b" group-title="News, Weather",Title`: the attributes end at
// the first comma outside quotes, and the title is the rest.
void ParseExtinf(std::string_view rest, M3uEntry& entry)
{
    std::size_t i = 0;
    // The duration: everything up to a blank or the comma.
    while (i < rest.size() && rest[i] != ',' && !IsBlank(rest[i])) ++i;
    while (i < rest.size() && rest[i] != ',') {
        if (IsBlank(rest[i])) {
            ++i;
            continue;
        }
        const std::size_t keyStart = i;
        while (i < rest.size() && rest[i] != '=' && rest[i] != ',' && !IsBlank(rest[i])) ++i;
        const std::string key = base::AsciiLowered(rest.substr(keyStart, i - keyStart));
        // A bare word leaves `i` on a blank or the comma. The loop then either moves past the
        // blank or ends at the comma.
        if (i >= rest.size() || rest[i] != '=') continue; // a bare word: not an attribute
        ++i;
        std::string value;
        if (i < rest.size() && (rest[i] == '"' || rest[i] == '\'')) {
            const char quote = rest[i++];
            // An unclosed quote takes the rest of the line as the value and leaves no title. For
            // example, `-1 group-title="News,Title` gives the group "News,Title" and an empty
            // title.
            const std::size_t close = rest.find(quote, i);
            const std::size_t end = close == std::string_view::npos ? rest.size() : close;
            value = std::string(rest.substr(i, end - i));
            i = close == std::string_view::npos ? rest.size() : close + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < rest.size() && rest[i] != ',' && !IsBlank(rest[i])) ++i;
            value = std::string(rest.substr(valueStart, i - valueStart));
        }
        // Other keys are read and dropped. A key that appears twice keeps its last value.
        if (key == "tvg-id") entry.tvgId = value;
        else if (key == "tvg-name") entry.tvgName = value;
        else if (key == "tvg-logo") entry.logo = value;
        else if (key == "group-title") entry.group = value;
        else if (key == "tvg-country") entry.country = value;
    }
    // `i` sits on the comma here, so the title starts one past it. Without a comma the title stays
    // empty.
    if (i < rest.size()) entry.title = std::string(Trim(rest.substr(i + 1)));
}

std::string Absolute(std::string_view address, std::string_view folder)
{
    // Checks run in order: an address with a scheme is kept, an absolute path becomes a file URL,
    // and with no folder a relative address is kept as written.
    if (address.find("://") != std::string_view::npos) return std::string(address);
    if (!address.empty() && address.front() == '/') return FileUrl(address);
    if (folder.empty()) return std::string(address);
    std::string path(folder);
    // The check at 419 guarantees `path` is not empty here. With folder "/music", "a.mp3" becomes
    // FileUrl("/music/a.mp3").
    if (path.back() != '/') path += '/';
    return FileUrl(path + std::string(address));
}

// Calls `line(number, text)` for every line, trimmed; CR LF, LF or a lone CR
// ends one.
template <typename Visit>
void ForEachLine(std::string_view text, Visit&& line)
{
    std::size_t at = 0;
    int number = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++at;
        line(++number, Trim(raw));
    }
}

// A PLS file starts with its section line, after blank lines at most.
bool IsPls(std::string_view text)
{
    const auto start = text.find_first_not_of(" \t\v\f\r\n");
    if (start == std::string_view::npos) return false;
    const auto end = text.find_first_of("\r\n", start);
    const std::string_view first = Trim(text.substr(start, end == std::string_view::npos ? end : end - start));
    return first.size() == 10 && base::AsciiLowered(first) == "[playlist]";
}

// "File12" -> 12: the number after `key` in `name`, or 0 when `name` is not
// `key` and a number from 1 to a million (no list is longer; a bigger number
// is garbage, not a station).
int PlsIndex(std::string_view name, std::string_view key)
{
    if (name.size() <= key.size() || base::AsciiLowered(name.substr(0, key.size())) != key) return 0;
    const std::string_view digits = name.substr(key.size());
    // The check at 457 guarantees `digits` is not empty. A leading zero rejects "File01", and at
    // most seven digits keep `n` far inside int before the million bound is applied.
    if (digits.size() > 7 || digits.front() == '0') return 0;
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n <= 1000000 ? n : 0;
}

} // namespace

M3uPlaylist M3uPlaylist::ParsePls(std::string_view text, std::string_view folder)
{
    M3uPlaylist playlist;
    struct Found {
        M3uEntry entry;
        int titleLine = 0;
    };
    // The map orders entries by number, so Title5 may come before File5 or File10 before File2.
    std::map<int, Found> numbered;
    auto warn = [&](int line, const std::string& what) {
        playlist.m_warnings.push_back("line " + std::to_string(line) + ": " + what);
    };
    ForEachLine(text, [&](int number, std::string_view line) {
        if (line.empty() || line.front() == '[' || line.front() == ';' || line.front() == '#') return;
        if (line.find('\0') != std::string_view::npos) {
            warn(number, "holds a zero byte, skipped");
            return;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            warn(number, "not a key=value line, skipped");
            return;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        const std::string_view value = Trim(line.substr(equals + 1));
        if (const int file = PlsIndex(key, "file")) {
            Found& found = numbered[file];
            // A repeated File replaces the address and line number, while a Title already seen for
            // that number stays.
            if (!found.entry.address.empty()) warn(number, "File" + std::to_string(file) + " again, this one kept");
            found.entry.address = Absolute(value, folder);
            found.entry.line = number;
        } else if (const int title = PlsIndex(key, "title")) {
            Found& found = numbered[title];
            found.entry.title = std::string(value);
            found.titleLine = number;
        }
        // Length, NumberOfEntries and Version say nothing a catalogue file can carry.
    });
    // A File without a Title is kept with an empty title. Only a Title with no File is dropped.
    for (auto& [n, found] : numbered) {
        if (found.entry.address.empty()) {
            warn(found.titleLine, "Title" + std::to_string(n) + " without a File" + std::to_string(n) + ", skipped");
            continue;
        }
        playlist.m_entries.push_back(std::move(found.entry));
    }
    return playlist;
}

M3uPlaylist M3uPlaylist::Parse(std::string_view text, std::string_view folder)
{
    // A byte order mark would otherwise hide "[playlist]" and "#EXTINF" from the checks below.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (IsPls(text)) return ParsePls(text, folder);
    M3uPlaylist playlist;

    M3uEntry pending;
    bool havePending = false;
    int pendingLine = 0;
    auto warn = [&](int line, const std::string& what) {
        playlist.m_warnings.push_back("line " + std::to_string(line) + ": " + what);
    };

    ForEachLine(text, [&](int lineNumber, std::string_view line) {
        if (line.empty()) return;
        if (line.find('\0') != std::string_view::npos) {
            warn(lineNumber, "holds a zero byte, skipped");
            return;
        }
        if (line.front() == '#') {
            if (base::StartsWithIgnoringAsciiCase(line, "#EXTINF:")) {
                // The earlier #EXTINF never got an address, so it is dropped and warned about at
                // its own line.
                if (havePending) warn(pendingLine, "#EXTINF without an address, skipped");
                pending = M3uEntry{};
                ParseExtinf(line.substr(8), pending);
                havePending = true;
                pendingLine = lineNumber;
            } else if (base::StartsWithIgnoringAsciiCase(line, "#EXTGRP:")) {
                // group-title from #EXTINF wins over #EXTGRP. An #EXTGRP with no pending #EXTINF
                // is ignored.
                if (havePending && pending.group.empty()) pending.group = std::string(Trim(line.substr(8)));
            }
            // #EXTM3U, #EXTVLCOPT and the rest say nothing a catalogue file can carry.
            return;
        }
        // A bare address with no #EXTINF gives an entry holding only the address and the line
        // number.
        M3uEntry entry = havePending ? std::move(pending) : M3uEntry{};
        havePending = false;
        entry.address = Absolute(line, folder);
        entry.line = lineNumber;
        playlist.m_entries.push_back(std::move(entry));
    });
    // An #EXTINF on the last lines, with no address after it, is caught here.
    if (havePending) warn(pendingLine, "#EXTINF without an address, skipped");
    return playlist;
}

} // namespace tv
