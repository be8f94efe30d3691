/*
 * Gives each test a folder of its own under the system temp directory, made at construction and
 * removed with all its contents on destruction. Path and Write address and create files inside it.
 * FolderEntries lists a folder's names.
 */
#include "support/TempFolder.h"

#include <dirent.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace support {

TempFolder::TempFolder(std::string_view label)
{
    // mkdtemp replaces the trailing six X's in place with characters that make the name unique.
    std::string pattern = (std::filesystem::temp_directory_path() / std::string(label)).string() + "-XXXXXX";
    // Without a folder of its own a test would write into someone else's.
    if (!::mkdtemp(pattern.data())) std::abort();
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Errors are swallowed so the destructor never throws.
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::Path(std::string_view name) const
{
    return m_path + "/" + std::string(name);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const
{
    const std::string path = Path(name);
    // An existing file is truncated; the path is returned even if the write failed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::set<std::string> FolderEntries(const std::string& folder)
{
    std::set<std::string> names;
    // A folder that cannot be opened yields an empty set.
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        ::closedir(d);
    }
    return names;
}

} // namespace support
