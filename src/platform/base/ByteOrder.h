#pragma once
#include <cstdint>
#include <vector>

// Fixed-order integers in byte buffers. The file formats we read and write
// (BMP, the interface pack, the settings files) are little-endian whatever
// the machine is, and the picture sniffers also peek at big-endian headers.
// Callers check the length first; these never read past four bytes.
namespace base {

constexpr std::uint16_t ReadLe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8));
}

constexpr std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// Two's complement, as the formats store signed sizes and coordinates.
constexpr std::int32_t ReadLeI32(const std::uint8_t* p) { return static_cast<std::int32_t>(ReadLe32(p)); }

constexpr void WriteLe16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

constexpr void WriteLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

constexpr void WriteLeI32(std::uint8_t* p, std::int32_t v) { WriteLe32(p, static_cast<std::uint32_t>(v)); }

inline void AppendLe16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    std::uint8_t b[2];
    WriteLe16(b, v);
    out.insert(out.end(), b, b + 2);
}

inline void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    std::uint8_t b[4];
    WriteLe32(b, v);
    out.insert(out.end(), b, b + 4);
}

constexpr std::uint16_t ReadBe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((std::uint32_t{p[0]} << 8) | std::uint32_t{p[1]});
}

constexpr std::uint32_t ReadBe32(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

} // namespace base
