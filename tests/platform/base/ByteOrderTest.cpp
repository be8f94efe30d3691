#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/ByteOrder.h"

namespace {

using Bytes = std::array<std::uint8_t, 4>;

// Every byte position carries a value above 127 in some case, so a helper that
// sign-extends a byte or shifts a signed int shows here.
struct Case {
    Bytes bytes;
    std::uint16_t le16;
    std::uint32_t le32;
    std::int32_t leI32;
    std::uint16_t be16;
    std::uint32_t be32;
};

constexpr Case kCases[] = {
    {{0x00, 0x00, 0x00, 0x00}, 0x0000, 0x00000000u, 0, 0x0000, 0x00000000u},
    {{0x01, 0x02, 0x03, 0x04}, 0x0201, 0x04030201u, 0x04030201, 0x0102, 0x01020304u},
    {{0xFF, 0x00, 0x00, 0x00}, 0x00FF, 0x000000FFu, 255, 0xFF00, 0xFF000000u},
    {{0x80, 0x81, 0xFE, 0x7F}, 0x8180, 0x7FFE8180u, 0x7FFE8180, 0x8081, 0x8081FE7Fu},
    {{0x00, 0x00, 0x00, 0x80}, 0x0000, 0x80000000u, INT32_MIN, 0x0000, 0x00000080u},
    {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF, 0xFFFFFFFFu, -1, 0xFFFF, 0xFFFFFFFFu},
    {{0x38, 0xFF, 0xFF, 0xFF}, 0xFF38, 0xFFFFFF38u, -200, 0x38FF, 0x38FFFFFFu},
};

TEST(ByteOrder, ReadsAndWritesEveryCaseBothWays)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "le32 " << std::hex << c.le32);
        EXPECT_EQ(base::ReadLe16(c.bytes.data()), c.le16);
        EXPECT_EQ(base::ReadLe32(c.bytes.data()), c.le32);
        EXPECT_EQ(base::ReadLeI32(c.bytes.data()), c.leI32);
        EXPECT_EQ(base::ReadBe16(c.bytes.data()), c.be16);
        EXPECT_EQ(base::ReadBe32(c.bytes.data()), c.be32);

        // Writing gives back the bytes, and touches no byte past the value.
        std::array<std::uint8_t, 6> out{};
        out.fill(0xA5);
        base::WriteLe32(out.data(), c.le32);
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), out.begin()));
        EXPECT_EQ(out[4], 0xA5);
        out.fill(0xA5);
        base::WriteLeI32(out.data(), c.leI32);
        EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), out.begin()));
        out.fill(0xA5);
        base::WriteLe16(out.data(), c.le16);
        EXPECT_EQ(out[0], c.bytes[0]);
        EXPECT_EQ(out[1], c.bytes[1]);
        EXPECT_EQ(out[2], 0xA5);

        std::vector<std::uint8_t> appended{0x11};
        base::AppendLe16(appended, c.le16);
        base::AppendLe32(appended, c.le32);
        const std::vector<std::uint8_t> expected{0x11,       c.bytes[0], c.bytes[1], c.bytes[0],
                                                 c.bytes[1], c.bytes[2], c.bytes[3]};
        EXPECT_EQ(appended, expected);
    }
}

// The readers are usable where a format's constants are checked at compile time.
static_assert(base::ReadLe32(std::array<std::uint8_t, 4>{'B', 'M', 0x36, 0x80}.data()) == 0x8036'4D42u);

} // namespace
