#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The folder the settings files live in. Every read and write of a setting
// goes through one, so nothing depends on the process's current folder and
// two folders in one process (two test programs, a tool beside the program)
// never see each other's files.
//
// A folder made without a path holds nothing: its files read as missing and
// writing them fails, instead of landing wherever the process happens to
// stand.
class SettingsFolder {
public:
    SettingsFolder() = default;
    // `path` is kept as given, with a '/' added at its end.
    explicit SettingsFolder(std::string path);

    bool Empty() const { return m_path.empty(); }
    // The folder with a trailing '/'; empty for a folder without a path.
    const std::string& Path() const { return m_path; }
    // Where the file `name` of this folder lives; empty for a folder without a path.
    std::string FilePath(std::string_view name) const;

    // What shell::ReadTextLines, ReadPlainFileBytes, WriteTextLines and
    // WriteFileAtomically do, for the file `name` of this folder.
    std::optional<std::vector<std::string>> ReadLines(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> ReadBytes(std::string_view name, std::size_t maxSize) const;
    [[nodiscard]] bool WriteLines(std::string_view name, const std::vector<std::string>& lines) const;
    [[nodiscard]] bool WriteBytes(std::string_view name, const void* data, std::size_t size) const;
    // Removes what killed saves of the files `names` left here (see
    // shell::RemoveStaleTemporaryFiles); how many.
    int RemoveSaveLeftovers(const std::vector<std::string>& names) const;

    bool operator==(const SettingsFolder&) const = default;

private:
    std::string m_path;
};

} // namespace shell
