#pragma once
#include <set>
#include <string>
#include <string_view>

namespace support {

// A fresh folder of the test's own below the system's temporary folder,
// removed with everything in it when the test is done.
class TempFolder {
public:
    // `label` starts the folder's name; a blank in it makes every path and
    // URL of the folder one that needs quoting.
    explicit TempFolder(std::string_view label = "vantoro-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // The full path of `name` inside the folder.
    std::string Path(std::string_view name) const;
    // Writes `bytes` to `name` inside the folder and gives its full path.
    std::string Write(std::string_view name, std::string_view bytes) const;

private:
    std::string m_path;
};

// The names in `folder` other than "." and "..": what a test left there.
std::set<std::string> FolderEntries(const std::string& folder);

} // namespace support
