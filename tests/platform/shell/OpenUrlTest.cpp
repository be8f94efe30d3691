/*
 * Checks that OpenUrl starts the given browser program with the address as exactly one argument
 * and no shell in between. The browser is a shell script that records its argument count and
 * arguments to a file. The address holds a space and a ";touch" command, which a shell would split
 * or run. The test also checks that an empty address and a missing program are refused.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/shell/OpenUrl.h"

TEST(OpenUrl, PassesTheAddressAsOneArgumentWithoutAShell)
{
    const std::string dir = "/tmp/vantoro-openurl-" + std::to_string(::getpid());
    ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
    const std::string script = dir + "/browser";
    const std::string out = dir + "/args";
    // The script writes to a .part file and then renames it, so the polling loop never reads a
    // half-written line.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << out << ".part && mv " << out << ".part " << out
                          << "\n";
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    const std::string hostile = "http://127.0.0.1/a b;touch " + dir + "/pwned";
    ASSERT_TRUE(shell::OpenUrl(hostile, script));
    std::string got;
    // The browser runs apart from the test, so the test polls up to 200 times 10 ms, about 2 s,
    // until the file has a line.
    for (int i = 0; i < 200 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::getline(in, got);
    }
    // "1|" is $#, so the whole address arrived as one argument, unsplit.
    EXPECT_EQ(got, "1|" + hostile + "|");
    EXPECT_FALSE(std::ifstream(dir + "/pwned").good());
    EXPECT_FALSE(shell::OpenUrl("", script));
    EXPECT_FALSE(shell::OpenUrl("http://127.0.0.1/", dir + "/no-such-browser"));
    std::system(("rm -rf " + dir).c_str());
}
