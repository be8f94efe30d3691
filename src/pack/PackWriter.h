#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace skin {

struct PackFile {
    std::string name;
    std::vector<std::uint8_t> data;
    // Taken from the pack being rewritten: written back under its name as it
    // was, even an empty one or one holding a zero byte, which the reader
    // takes but a new entry may not have.
    bool existing = false;
};

// Header values A = 1 and B = 0. Nothing reads them back; they are carried
// with the index, and the pack tool keeps whatever a pack already had.
constexpr std::uint32_t kDefaultPackHeader = 1;

// Writes an interface pack holding `files` in the given order: the index,
// then the data of each entry in entry order. Refuses (false, reason in
// `error`) anything ReadPackIndex would misread: more than 65535 entries, a
// name longer than 255 bytes, or a pack whose offsets would not fit in 32
// bits; and a new entry whose name is empty or holds a zero byte, which no
// lookup by name could find. The file is replaced atomically, so a failed
// write leaves the old pack as it was.
bool WritePack(const std::string& path, const std::vector<PackFile>& files, std::string* error = nullptr);
bool WritePack(const std::string& path, const std::vector<PackFile>& files, std::uint32_t header,
               std::string* error = nullptr);

} // namespace skin
