/*
 * Reads `key = value` text into an ordered map and answers lookups, where an environment variable
 * named from the key wins over the map on every read. Load caps the file at 64 KiB and accepts
 * only a plain file before handing its text to Parse, and GetInt builds on Get.
 */
#include "platform/shell/Config.h"

#include <cstdlib>
#include <sstream>

#include "platform/base/Ascii.h"
#include "platform/shell/Files.h"

namespace shell {

namespace {

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && base::IsAsciiSpace(s[b])) ++b;
    while (e > b && base::IsAsciiSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string EnvName(const std::string& key)
{
    std::string name = "VANTORO_";
    // Every character that is not an ASCII letter or digit becomes '_', so "cd-device" is looked
    // up as VANTORO_CD_DEVICE.
    for (char c : key) name += base::IsAsciiAlnum(c) ? base::AsciiUpper(c) : '_';
    return name;
}

} // namespace

void Config::Load(const std::string& path)
{
    // A config file is a few lines; anything past 64 KiB is not ours.
    const auto bytes = ReadPlainFileBytes(path, 64 * 1024);
    // An unreadable, oversized-tail or non-plain file leaves the map as it was.
    if (!bytes) return;
    Parse(std::string(bytes->begin(), bytes->end()));
}

void Config::Parse(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // '#' cuts the line wherever it stands, inside a value too.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Trim(line.substr(0, eq));
        if (key.empty()) continue;
        // A later line with the same key replaces the earlier value, and the value may be empty:
        // "host = a=b # x" stores "a=b" under "host".
        m_values[key] = Trim(line.substr(eq + 1));
    }
}

std::optional<std::string> Config::Override(const std::string& key)
{
    if (const char* env = std::getenv(EnvName(key).c_str())) return env;
    return std::nullopt;
}

std::string Config::Get(const std::string& key, const std::string& fallback) const
{
    // A variable that is set but empty still wins and yields "".
    if (auto env = Override(key)) return *env;
    if (auto it = m_values.find(key); it != m_values.end()) return it->second;
    return fallback;
}

int Config::GetInt(const std::string& key, int fallback) const
{
    const std::string v = Get(key);
    if (v.empty()) return fallback;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    // Text with trailing characters such as "12x", no digits at all, or a number outside
    // -2147483647..2147483647 gives the fallback.
    if (end == v.c_str() || *end != '\0' || n < -2147483647L || n > 2147483647L) return fallback;
    return static_cast<int>(n);
}

} // namespace shell
