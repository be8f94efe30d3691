#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/cdaudio/CdAudioDevice.h"
#include "support/CdImage.h"
#include "support/TempFolder.h"

namespace {

using cdaudio::CdAudioDevice;

std::string Ask(CdAudioDevice& device, std::string_view command)
{
    std::string answer;
    EXPECT_EQ(device.SendString(command, answer), 0u) << command;
    return answer;
}

// Asks until the answer is the one wanted (or, with `orLater`, one that sorts
// after it: times of one format do) or 20 s have passed (a loaded machine).
bool AwaitAnswer(CdAudioDevice& device, std::string_view command, const std::string& wanted, bool orLater = false)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        const std::string answer = Ask(device, command);
        if (answer == wanted || (orLater && answer > wanted)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class CdPlaybackTest : public ::testing::Test {
protected:
    support::TempFolder folder{"vantoro-cdplay"};
    std::string cue = support::WriteCdImage(folder.Path(), "disc", support::Seconds({2, 6, 2}));
    CdAudioDevice device{{.device = cue, .audioOutput = "null"}};
};

TEST_F(CdPlaybackTest, PlaysPausesAndStopsWhereAsked)
{
    Ask(device, "Set CDAudio Time Format tmsf wait");
    Ask(device, "Play CDAudio from 2 to 3");
    EXPECT_EQ(Ask(device, "status CDAudio mode"), "playing");
    EXPECT_EQ(Ask(device, "Status CDAudio current track"), "2");
    // The position moves on inside track 2.
    ASSERT_TRUE(AwaitAnswer(device, "status CDAudio position", "02:00:00:30", true))
        << Ask(device, "status CDAudio position");
    Ask(device, "Pause CDAudio");
    EXPECT_EQ(Ask(device, "status CDAudio mode"), "paused");
    const std::string held = Ask(device, "status CDAudio position");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Ask(device, "status CDAudio position"), held);
    Ask(device, "resume CDAudio");
    EXPECT_EQ(Ask(device, "status CDAudio mode"), "playing");
    // Playing to the start of track 3 stops there.
    ASSERT_TRUE(AwaitAnswer(device, "status CDAudio mode", "stopped"));
    EXPECT_EQ(Ask(device, "status CDAudio position").substr(0, 3), "03:");
}

TEST_F(CdPlaybackTest, PlaysToTheEndOfTheDisc)
{
    Ask(device, "Set CDAudio Time Format tmsf wait");
    Ask(device, "Play CDAudio from 3");
    ASSERT_TRUE(AwaitAnswer(device, "status CDAudio mode", "stopped"));
    EXPECT_EQ(Ask(device, "Status CDAudio current track"), "3");
    // Stop keeps the position; seek to start goes back to track 1.
    Ask(device, "Play CDAudio from 1");
    Ask(device, "Stop CDAudio");
    EXPECT_EQ(Ask(device, "status CDAudio mode"), "stopped");
    Ask(device, "seek CDAudio to start");
    EXPECT_EQ(Ask(device, "status CDAudio position"), "01:00:00:00");
}

TEST_F(CdPlaybackTest, OpeningTheDoorStopsPlayback)
{
    Ask(device, "Set CDAudio Time Format tmsf wait");
    Ask(device, "Play CDAudio from 1");
    Ask(device, "Set CDAudio door open");
    EXPECT_EQ(Ask(device, "status CDAudio mode"), "open");
    Ask(device, "Set CDAudio door closed");
    EXPECT_EQ(Ask(device, "status CDAudio mode"), "stopped");
    // The line's level reaches the engine without harm while it plays.
    Ask(device, "Play CDAudio from 1");
    device.Line().SetValues(1, {0, 0});
    EXPECT_EQ(Ask(device, "status CDAudio mode"), "playing");
}

} // namespace
