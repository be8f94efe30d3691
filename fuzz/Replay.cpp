// Replays the stored inputs of one fuzz target without libFuzzer: its seeds and
// every input that once broke it (regressions/<target>). A broken promise ends
// the program the way it ends a fuzzing run, after the name of the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::string> g_folders;

std::vector<std::filesystem::path> StoredInputs(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code missing;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder, missing))
        if (item.is_regular_file()) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(FuzzReplay, StoredInputsKeepEveryPromise)
{
    ASSERT_FALSE(g_folders.empty()) << "give the folders of stored inputs";
    std::size_t replayed = 0;
    for (const std::string& folder : g_folders) {
        for (const auto& file : StoredInputs(folder)) {
            std::ifstream in(file, std::ios::binary);
            ASSERT_TRUE(in) << file;
            // Exactly as long as the input, so a read past its end is caught.
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            std::fprintf(stderr, "replaying %s\n", file.c_str());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    // A wrong folder would otherwise pass without replaying anything.
    EXPECT_GT(replayed, 0u) << "no stored inputs found";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    g_folders.assign(argv + 1, argv + argc);
    return RUN_ALL_TESTS();
}
