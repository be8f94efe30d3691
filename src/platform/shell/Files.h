#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shell {

// atoi's rules (leading blanks, optional sign, digits up to the first other
// character, 0 without digits), except that a number too large for an int
// saturates instead of being undefined.
int ParseInt(const std::string& text);

// A settings file is a line or three. This much of one is more than any of
// them needs, so a huge or endless file in a setting's place costs no more
// than a real one.
inline constexpr std::size_t kSettingsReadLimit = 4096;

// Lines of the first `maxSize` bytes of a plain file, with "\n" or "\r\n"
// stripped; nullopt when it cannot be opened or is not a plain file.
std::optional<std::vector<std::string>> ReadTextLines(const std::string& path,
                                                      std::size_t maxSize = kSettingsReadLimit);

// The file's first `maxSize` bytes, or nullopt when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxSize = 1 << 20);
// The same for a file that must be a plain file, as every settings file is:
// a FIFO, device or folder in its place gives nullopt at once, where reading
// it could wait forever for a writer that never comes.
std::optional<std::vector<std::uint8_t>> ReadPlainFileBytes(const std::string& path, std::size_t maxSize);

// Replaces a file atomically: a temporary file beside it, flushed, then renamed
// over it, so a crash in the middle never leaves half a file. False on failure
// (the old file, if any, is then untouched). The temporary file is named
// TemporaryFileName(path, this process).
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size);
std::string TemporaryFileName(const std::string& path, int pid);
// Each line followed by a bare "\n".
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines);

// A process killed while it replaced a file leaves its temporary file behind.
// Removes those of the files `names` in `folder` whose process is gone, or is
// not a copy of this program. The temporaries of a copy that runs, and of this
// process, stay: such a copy may be in the middle of a save. The number removed.
int RemoveStaleTemporaryFiles(const std::string& folder, const std::vector<std::string>& names);
// Whether `pid` is a running process of this program: this one, or one with
// the same command name. A process that cannot be looked at counts as ours.
bool IsRunningCopyOfThisProgram(int pid);

} // namespace shell
