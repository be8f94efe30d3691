/*
 * Checks shell::Config: parsing of name = value lines with comments, blanks and CRLF, and integer
 * values with a fallback. It also checks that environment variables override file values, and that
 * a missing file or a FIFO in the config's place leaves every lookup at its default.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "support/TempFolder.h"
#include "platform/shell/Config.h"

TEST(Config, FileValuesEnvironmentOverridesAndDefaults)
{
    shell::Config config;
    // Covers a trailing comment, leading spaces, a CRLF ending, a line without '=' and one without
    // a name. Only the valid names are asserted below.
    config.Parse("# site of our own\n"
                 "site_base = http://127.0.0.1:8080/  # trailing comment\n"
                 "  cddb_port=8880\r\n"
                 "not a setting\n"
                 "= nameless\n"
                 "cd_device = /dev/sr1\n"
                 "bad_number = 12x\n");
    EXPECT_EQ(config.Get("site_base"), "http://127.0.0.1:8080/");
    EXPECT_EQ(config.GetInt("cddb_port", 1), 8880);
    // "12x" is not a whole number, so GetInt gives the default 7 rather than the leading 12.
    EXPECT_EQ(config.GetInt("bad_number", 7), 7);
    EXPECT_EQ(config.Get("missing", "fallback"), "fallback");
    EXPECT_EQ(config.Get(""), "");

    ::setenv("VANTORO_CD_DEVICE", "/tmp/disc.cue", 1);
    EXPECT_EQ(config.Get("cd_device"), "/tmp/disc.cue");
    EXPECT_EQ(shell::Config::Override("cd_device"), "/tmp/disc.cue");
    ::unsetenv("VANTORO_CD_DEVICE");
    EXPECT_EQ(config.Get("cd_device"), "/dev/sr1");
    EXPECT_EQ(shell::Config::Override("cd_device"), std::nullopt) << "the file is no override";
}

TEST(Config, MissingFileKeepsDefaults)
{
    shell::Config config;
    // Loading a path that does not exist is not an error; the defaults given to Get still apply.
    config.Load("/nonexistent/vantoro.conf");
    EXPECT_EQ(config.Get("site_base", "file:///x/"), "file:///x/");
}

// A FIFO in the config's place would hold start-up in open() until someone
// wrote to it; it counts as no config at all.
TEST(Config, AConfigThatIsNotAPlainFileKeepsDefaults)
{
    support::TempFolder folder;
    // A FIFO with no writer, which Load must not open and wait on.
    ASSERT_EQ(::mkfifo(folder.Path("vantoro.conf").c_str(), 0600), 0);
    shell::Config config;
    config.Load(folder.Path("vantoro.conf"));
    EXPECT_EQ(config.Get("site_base", "file:///x/"), "file:///x/");
}
