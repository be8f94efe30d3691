/*
 * Gives each shell file helper a file name inside one folder whose path ends in '/'. For a folder
 * without a path, every read returns nullopt, every write returns false and cleanup removes
 * nothing, all without touching the file system.
 */
#include "platform/shell/SettingsFolder.h"

#include "platform/shell/Files.h"

namespace shell {

SettingsFolder::SettingsFolder(std::string path) : m_path(std::move(path))
{
    // With the slash in place, FilePath joins by concatenation alone: "/s" and "x.cfg" give
    // "/s/x.cfg".
    if (!m_path.empty() && m_path.back() != '/') m_path += '/';
}

std::string SettingsFolder::FilePath(std::string_view name) const
{
    if (m_path.empty()) return {};
    return m_path + std::string(name);
}

std::optional<std::vector<std::string>> SettingsFolder::ReadLines(std::string_view name) const
{
    if (m_path.empty()) return std::nullopt;
    return ReadTextLines(FilePath(name));
}

std::optional<std::vector<std::uint8_t>> SettingsFolder::ReadBytes(std::string_view name, std::size_t maxSize) const
{
    if (m_path.empty()) return std::nullopt;
    return ReadPlainFileBytes(FilePath(name), maxSize);
}

bool SettingsFolder::WriteLines(std::string_view name, const std::vector<std::string>& lines) const
{
    // The && ends the call before any file work when the folder has no path.
    return !m_path.empty() && WriteTextLines(FilePath(name), lines);
}

bool SettingsFolder::WriteBytes(std::string_view name, const void* data, std::size_t size) const
{
    return !m_path.empty() && WriteFileAtomically(FilePath(name), data, size);
}

int SettingsFolder::RemoveSaveLeftovers(const std::vector<std::string>& names) const
{
    if (m_path.empty()) return 0;
    return RemoveStaleTemporaryFiles(m_path, names);
}

} // namespace shell
