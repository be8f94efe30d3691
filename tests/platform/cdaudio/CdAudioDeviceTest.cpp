/*
 * Drives a CdAudioDevice backed by a generated cue/bin disc image, through its string commands and
 * through its numeric Open/Status/Close calls, and checks answers and error codes against the
 * image's known layout. The fixture writes three tracks of 225, 330 and 225 sectors. At 75 sectors
 * a second, the tracks start at sectors 150, 375 and 705 and the lead-out falls at 930, and every
 * expected time below follows from those numbers. Other tests open the device on missing or broken
 * media, or on the image's bin file instead of its cue sheet.
 */
#include "platform/cdaudio/CdAudioDevice.h"

#include <gtest/gtest.h>

#include "support/CdImage.h"
#include "support/TempFolder.h"

namespace {

using cdaudio::CdAudioDevice;
namespace mcierr = cdaudio::mcierr;

// Error code from SendString, 0 on success, paired with the text answer it filled in.
struct Reply {
    unsigned error;
    std::string answer;
};

// Returns the code and the answer together so a table row can check either one; the answer starts
// empty.
Reply Send(CdAudioDevice& device, std::string_view command)
{
    Reply r;
    r.error = device.SendString(command, r.answer);
    return r;
}

class CdAudioDeviceTest : public ::testing::Test {
protected:
    // Members initialise in declaration order: the folder must exist before the image is written
    // into it, and the image must exist before the device opens it.
    support::TempFolder folder{"vantoro-cd"};
    // 00:02:00, 00:05:00, 00:09:30 on the disc; lead-out at 00:12:30.
    std::string cue = support::WriteCdImage(folder.Path(), "disc", {225, 330, 225});
    CdAudioDevice device{{.device = cue}};
};

TEST_F(CdAudioDeviceTest, AnswersStatusAsTheDriveWould)
{
    struct Case {
        const char* command;
        unsigned error;
        const char* answer;
    };
    // The rows run in order on one device, so each row sees the state the earlier ones left: the
    // tmsf time format stays in force until it is switched back, and seeks move the position that
    // later rows read. Track 2 is 330 sectors, 4 s 30 frames, hence 00:04:30. Track 3 runs from
    // sector 705 to the lead-out at 930, which is 225 sectors, yet it reports 224 = 00:02:74. The
    // disc is 930 - 150 = 780 sectors, or 00:10:30, and track 1 in milliseconds is 225 / 75 s =
    // 3000.
    const Case cases[] = {
        {"status cdaudio media present", 0, "true"},
        {"STATUS CDAudio Media Present wait", 0, "true"},
        {"status cdaudio mode", 0, "stopped"},
        {"status cdaudio number of tracks", 0, "3"},
        {"status cdaudio current track", 0, "1"},
        {"status cdaudio time format", 0, "msf"},
        {"status cdaudio position", 0, "00:02:00"},
        {"status cdaudio position track 2", 0, "00:05:00"},
        {"status cdaudio length track 1", 0, "00:03:00"},
        {"status cdaudio length track 2", 0, "00:04:30"},
        // The last track is one frame short of the lead-out.
        {"status cdaudio length track 3", 0, "00:02:74"},
        {"status cdaudio length", 0, "00:10:30"},
        {"status cdaudio type track 1", 0, "audio"},
        {"Set CDAudio Time Format tmsf wait", 0, ""},
        {"status CDAudio position", 0, "01:00:00:00"},
        {"status cdaudio position track 3", 0, "03:00:00:00"},
        {"status cdaudio length track 2", 0, "00:04:30"},
        {"seek CDAudio to 2:00:01:05", 0, ""},
        {"status CDAudio position", 0, "02:00:01:05"},
        {"Status CDAudio current track", 0, "2"},
        {"seek CDAudio to start", 0, ""},
        {"status CDAudio position", 0, "01:00:00:00"},
        {"seek cdaudio to end", 0, ""},
        {"status cdaudio current track", 0, "3"},
        {"set cdaudio time format milliseconds", 0, ""},
        {"status cdaudio length track 1", 0, "3000"},
        {"set cdaudio time format msf", 0, ""},
        // What the device refuses.
        {"", mcierr::kMissingCommandString, ""},
        {"fly cdaudio", mcierr::kUnrecognizedCommand, ""},
        {"status", mcierr::kInvalidDeviceName, ""},
        {"status waveaudio mode", mcierr::kInvalidDeviceName, ""},
        {"status cdaudio colour", mcierr::kUnrecognizedKeyword, ""},
        {"status cdaudio length track 4", mcierr::kOutOfRange, ""},
        {"status cdaudio length track 0", mcierr::kOutOfRange, ""},
        {"status cdaudio length track x", mcierr::kBadInteger, ""},
        {"status cdaudio length track 99999999999999999999", mcierr::kBadInteger, ""},
        {"set cdaudio time format fortnights", mcierr::kBadTimeFormat, ""},
        {"seek cdaudio to 30:00:00", mcierr::kOutOfRange, ""},
        {"set cdaudio time format tmsf", 0, ""},
        {"play cdaudio from 4", mcierr::kOutOfRange, ""},
        {"play cdaudio from 2 to 1", mcierr::kOutOfRange, ""},
        {"play cdaudio from", mcierr::kMissingParameter, ""},
        {"play cdaudio sideways", mcierr::kUnrecognizedKeyword, ""},
        {"seek cdaudio to 1:00:61", mcierr::kOutOfRange, ""},
        {"status cdaudio mode", 0, "stopped"},
    };
    for (const Case& c : cases) {
        const Reply r = Send(device, c.command);
        EXPECT_EQ(r.error, c.error) << c.command;
        EXPECT_EQ(r.answer, c.answer) << c.command;
    }
}

// With the door open the image acts as an empty drive: queries that need the disc fail as not
// ready, and closing the door brings back the same three tracks.
TEST_F(CdAudioDeviceTest, ImageTrayIsEmulated)
{
    EXPECT_EQ(Send(device, "Set CDAudio door open").error, 0u);
    EXPECT_EQ(Send(device, "status cdaudio mode").answer, "open");
    EXPECT_EQ(Send(device, "status cdaudio media present").answer, "false");
    EXPECT_EQ(Send(device, "status cdaudio number of tracks").error, mcierr::kDeviceNotReady);
    EXPECT_EQ(Send(device, "play cdaudio from 1").error, mcierr::kDeviceNotReady);
    EXPECT_EQ(Send(device, "Set CDAudio door closed wait").error, 0u);
    EXPECT_EQ(Send(device, "status cdaudio media present").answer, "true");
    EXPECT_EQ(Send(device, "status cdaudio mode").answer, "stopped");
    EXPECT_EQ(Send(device, "status cdaudio number of tracks").answer, "3");
}

// Every kind of unusable medium, from an absent file to a cue sheet naming a missing bin, must
// still give a constructed device that reports not ready and has no table of contents.
TEST(CdAudioDeviceMedium, NoMediumIsNotReady)
{
    support::TempFolder folder{"vantoro-cd"};
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing image", folder.Path("absent.cue")},
        {"empty cue sheet", folder.Write("empty.cue", "")},
        {"cue sheet of rubbish", folder.Write("noise.cue", std::string(3000, '\x7f'))},
        {"cue sheet naming a missing bin", folder.Write("lost.cue", "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n")},
        {"no drive there", folder.Path("no-such-drive")},
    };
    for (const Case& c : cases) {
        CdAudioDevice device{{.device = c.path}};
        EXPECT_EQ(Send(device, "status cdaudio media present").answer, "false") << c.what;
        EXPECT_EQ(Send(device, "status cdaudio mode").answer, "not ready") << c.what;
        EXPECT_EQ(Send(device, "status cdaudio number of tracks").error, mcierr::kDeviceNotReady) << c.what;
        EXPECT_FALSE(device.Toc()) << c.what;
    }
}

TEST_F(CdAudioDeviceTest, CommandInterfaceGivesPackedTimes)
{
    unsigned id = 0;
    ASSERT_EQ(device.Open(id), 0u);
    std::uint32_t value = 0;
    using Item = CdAudioDevice::StatusItem;
    EXPECT_EQ(device.Status(id, Item::NumberOfTracks, 0, value), 0u);
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(device.Status(id, Item::TrackPosition, 1, value), 0u);
    // A packed time puts minutes in the low byte and seconds in the next byte, so sector 150 (0
    // min 2 s) has 0 in byte 0 and 2 in byte 1.
    EXPECT_EQ(value, cdaudio::PackMsf(150)); // 00:02:00
    EXPECT_EQ(value & 0xFF, 0u);
    EXPECT_EQ((value >> 8) & 0xFF, 2u);
    EXPECT_EQ(device.Status(id, Item::TrackPosition, 3, value), 0u);
    // Track 3 starts at 150 + 225 + 330 = 705 and is 224 sectors long.
    EXPECT_EQ(cdaudio::UnpackMsf(value), 150 + 555);
    EXPECT_EQ(device.Status(id, Item::TrackLength, 3, value), 0u);
    EXPECT_EQ(cdaudio::UnpackMsf(value), 224);
    EXPECT_EQ(device.Status(id, Item::TrackLength, 4, value), mcierr::kOutOfRange);
    // Each open has its own time format.
    unsigned other = 0;
    ASSERT_EQ(device.Open(other), 0u);
    ASSERT_EQ(device.SetTimeFormat(other, cdaudio::TimeFormat::Tmsf), 0u);
    EXPECT_EQ(device.Status(other, Item::TrackPosition, 2, value), 0u);
    // In tmsf the track number sits in the low byte and the time is zero, so the start of track 2
    // packs as 2, while id keeps its own msf format.
    EXPECT_EQ(value, 2u);
    EXPECT_EQ(device.Status(id, Item::TrackPosition, 2, value), 0u);
    EXPECT_EQ(cdaudio::UnpackMsf(value), 150 + 225);
    EXPECT_EQ(device.Close(other), 0u);
    EXPECT_EQ(device.Close(id), 0u);
    // Closing an id a second time fails, and Status refuses a closed id as well.
    EXPECT_EQ(device.Close(id), mcierr::kInvalidDeviceId);
    EXPECT_EQ(device.Status(id, Item::NumberOfTracks, 0, value), mcierr::kInvalidDeviceId);
}

TEST(CdAudioDevicePacking, MsfRoundTrips)
{
    for (int sectors : {0, 1, 74, 75, 4499, 4500, 204917})
        EXPECT_EQ(cdaudio::UnpackMsf(cdaudio::PackMsf(sectors)), sectors) << sectors;
    // 45 min 32 s 17 frames is 204917 sectors, the last round-trip value above; frames go in the
    // third byte.
    EXPECT_EQ(cdaudio::PackMsf(45 * 4500 + 32 * 75 + 17), 45u | (32u << 8) | (17u << 16));
}

TEST_F(CdAudioDeviceTest, BinNamesItsCueSheet)
{
    // Given the bin file of the fixture's image instead of its cue sheet, the device still counts
    // as an image and finds all three tracks.
    CdAudioDevice byBin{{.device = folder.Path("disc.bin")}};
    EXPECT_TRUE(byBin.IsImage());
    EXPECT_EQ(Send(byBin, "status cdaudio number of tracks").answer, "3");
}

} // namespace
