#pragma once
#include <map>
#include <optional>
#include <string>

namespace shell {

// The values that are ours to choose (site base, CDDB host, CD device, the
// browser, the player's audio output, ...). They come from "vantoro.conf" in
// the settings folder (`key = value` lines, '#' starts a comment), with
// built-in defaults, and an environment variable VANTORO_<KEY> (key
// upper-cased) overrides both, so tests can point the program at their own
// loopback servers. This is the one place below the folders (see Paths.h)
// that reads the program's own environment variables.
class Config {
public:
    Config() = default;

    // Reads a config file; a missing or unreadable file leaves the defaults.
    // Lines that are not `key = value` are skipped.
    void Load(const std::string& path);
    // Parses config text directly (what Load does with the file's contents).
    void Parse(const std::string& text);

    // The value for `key`: environment override, then the file, then `fallback`.
    std::string Get(const std::string& key, const std::string& fallback = {}) const;
    int GetInt(const std::string& key, int fallback) const;
    // The environment override for `key` alone, for what is decided before
    // any config file is read; nullopt when it is not set.
    static std::optional<std::string> Override(const std::string& key);

    void Set(const std::string& key, const std::string& value) { m_values[key] = value; }

private:
    std::map<std::string, std::string> m_values;
};

} // namespace shell
