#pragma once
// Runs the built vantoro-pack the way a user would, with no shell in between.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace packtool {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Standard output and error go through files in `captureFolder`, removed
// again afterwards so they never show up in what a test lists. With a
// `workingFolder`, the tool starts there, as a user would run it inside a
// folder with relative names; this process stays where it is.
inline Outcome Run(std::vector<std::string> args, const std::string& captureFolder = ".",
                   const std::string& workingFolder = {})
{
    const char* tools = std::getenv("VANTORO_TOOLS_DIR");
    if (!tools) {
        ADD_FAILURE() << "VANTORO_TOOLS_DIR is not set; run the tests through ctest";
        return {};
    }
    args.insert(args.begin(), std::string(tools) + "/vantoro-pack");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string outPath = captureFolder + "/stdout.txt";
    const std::string errPath = captureFolder + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0];
        return {};
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);

    const auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    Outcome o;
    o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    o.out = slurp(outPath);
    o.err = slurp(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return o;
}

} // namespace packtool
