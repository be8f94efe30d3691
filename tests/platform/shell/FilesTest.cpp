#include <gtest/gtest.h>

#include "platform/shell/Files.h"

using shell::ParseInt;

TEST(ParseInt, FollowsAtoiAndSaturates)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},        {"  \t17xyz", 17}, {"-5", -5},      {"+8", 8},  {"", 0},
        {"abc", 0},        {"- 3", 0},        {"0012", 12},    {"3.9", 3}, {"99999999999999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt(c.text), c.value) << '"' << c.text << '"';
}
