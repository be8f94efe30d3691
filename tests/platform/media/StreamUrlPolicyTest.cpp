#include <gtest/gtest.h>

#include <string>

#include "platform/media/StreamUrlPolicy.h"

using media::StreamUrlPolicy;

namespace {

struct Case {
    const char* url;
    bool accepted;
};

// Addresses a catalogue line may carry; the refused ones would let outside data
// read our descriptors, open devices, write files or exhaust memory.
const Case kCases[] = {
    // network streams
    {"http://127.0.0.1:8080/live.ts", true},
    {"HTTPS://example.org/stream.m3u8", true},
    {"rtsp://cam.example.org/1", true},
    {"rtmp://example.org/live/x", true},
    {"mmsh://example.org/radio", true},
    {"udp://@239.0.0.1:1234", true},
    {"http://", false},
    {"http:/example.org/x", false},
    // local media files
    {"/home/user/Videos/clip.mkv", true},
    {"file:///home/user/clip.wav", true},
    {"file://localhost/home/user/clip.wav", true},
    {"/dev/video0", false},
    {"/proc/self/mem", false},
    {"/sys/class/x", false},
    {"/tmp/../dev/video0", false},
    {"//dev/./video0", false},
    {"file:///dev/video0", false},
    {"file:///%64ev/video0", false},
    {"file:///home/%zz", false},
    {"file:/home/user/clip.wav", false},
    {"/", false},
    {"clip.wav", false},
    {"C:\\Videos\\clip.wmv", false},
    // generated sources
    {"av://lavfi:testsrc2=size=640x360:rate=25", true},
    {"av://lavfi:sine=frequency=440", true},
    {"avdevice://lavfi:smptehdbars=size=1280x720:rate=25", true},
    {"av://lavfi:testsrc2=size=320x180:rate=25[out0];sine=frequency=440:sample_rate=48000[out1]", true},
    {"av://lavfi:testsrc2=s=hd720,format=yuv420p,scale=640:360", true},
    {"av://lavfi:color=c=#3050a0@0.5:s=320x180", true},
    {"av://lavfi:aevalsrc=sin(440*2*PI*t)", true},
    {"av://lavfi:testsrc2=size=20000x20000", false},
    {"av://lavfi:testsrc2=5000x100", false},
    {"av://lavfi:testsrc2=size=99999999999x1", false},
    {"av://lavfi:testsrc2=s=uhd4320", false},
    {"av://lavfi:movie=/etc/passwd", false},
    {"av://lavfi:testsrc2,metadata=mode=print:file=/home/user/.profile", false},
    {"av://lavfi:testsrc2,drawtext=textfile=/etc/shadow", false},
    {"av://lavfi:sine='frequency=440'", false},
    {"av://lavfi:sine=frequency=440\\,zmq", false},
    {"av://lavfi:testsrc2 , hflip", false},
    {"av://lavfi:[in]testsrc2[out0", false},
    {"av://lavfi:", false},
    {"av://lavfi:testsrc2,,hflip", false},
    {"av://v4l2:/dev/video0", false},
    {"av://x11grab::0.0", false},
    {"av://pulse:default", false},
    // engine protocols that reach into the process or the machine
    {"fd://0", false},
    {"fdclose://5", false},
    {"memory://hello", false},
    {"edl://a.mkv,0,10", false},
    {"lavf://file:/etc/passwd", false},
    {"mf://*.jpg", false},
    {"cdda://", false},
    {"dvd://", false},
    {"ytdl://x", false},
    // garbage
    {"", false},
    {"http://example.org/a\nb", false},
    {"://x", false},
};

} // namespace

TEST(StreamUrlPolicy, AcceptsStreamsAndRefusesWhatReachesIntoTheMachine)
{
    for (const Case& c : kCases) {
        const std::string why = StreamUrlPolicy::Refusal(c.url);
        EXPECT_EQ(why.empty(), c.accepted) << '"' << c.url << "\" " << (why.empty() ? "accepted" : why);
    }
}

TEST(StreamUrlPolicy, RefusesHugeAndEmbeddedNulAddresses)
{
    EXPECT_FALSE(StreamUrlPolicy::Accepts("http://example.org/" + std::string(10000, 'a')));
    EXPECT_FALSE(StreamUrlPolicy::Accepts(std::string("/home/user/a.wav\0/dev/video0", 28)));
}
