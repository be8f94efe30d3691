// vantoro-pack on a "pack" that is not a file: the clear error at once, never
// a wait in open() for a writer that never comes.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "PackToolRunner.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

TEST(PackToolHostileFiles, APackThatIsNotAFileGivesItsErrorAtOnce)
{
    // Each case plants something at the pack path that is not a plain file, with the words the
    // error must show after "PATH: ".
    const struct {
        const char* what;
        // Returns false when the plant could not be made, which stops the case at the ASSERT
        // below.
        std::function<bool(const std::string& path)> plant;
        const char* said;
    } cases[] = {
        {"a FIFO", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }, "it is a FIFO"},
        {"a folder", [](const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }, "it is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder per case, so the FIFO and the folder never compete for one path.
        support::TempFolder folder;
        const std::string pack = folder.Path("kwb.int");
        ASSERT_TRUE(c.plant(pack));
        const std::string picture = folder.Path("z.bmp");
        testpics::WriteFile(picture, testpics::SolidBmp(3, 2, 24, gfx::Rgb(255, 0, 0)));
        const std::vector<std::string> commands[] = {
            {"list", pack}, {"extract", pack, "-o", folder.Path("out")}, {"add", pack, picture}};
        for (const auto& args : commands) {
            const packtool::Outcome o = packtool::Run(args, folder.Path());
            EXPECT_EQ(o.status, 1) << args[0];
            EXPECT_NE(o.err.find(pack + ": " + c.said), std::string::npos) << args[0] << ": " << o.err;
        }
    }
}
