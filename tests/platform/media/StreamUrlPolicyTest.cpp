/*
 * Checks the stream address policy against a table of addresses a catalogue line may carry, each
 * marked accepted or refused, and against two addresses built at run time. The policy is used only
 * through its static Refusal and Accepts calls. Refusal returns a reason, and the test counts an
 * empty reason as acceptance and prints any other reason when a row fails. The table groups
 * network schemes, local paths, generated filter-graph sources with bounded picture and sound
 * sizes, engine protocols and malformed input. Rows sit on either side of each rule, so together
 * they mark where the boundary lies.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/media/StreamUrlPolicy.h"

using media::StreamUrlPolicy;

namespace {

// One row holds an address and whether the policy must accept it. Rows come in pairs around a
// rule: an upper-case scheme passes where an empty host fails, a home-folder path passes where dot
// segments, percent escapes or a file URL reaching a device fail, and a bounded named size passes
// where larger sizes fail however they are written.
struct Case {
    // This is a C string, so it cannot hold a NUL; the embedded-NUL address is tested separately
    // below.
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
    // every size a graph can make is bounded, however it is spelt
    {"av://lavfi:testsrc2=s=uhd2160", true},
    {"av://lavfi:testsrc2=s=4kscope", true},
    {"av://lavfi:testsrc2=s=4k", false},
    {"av://lavfi:testsrc2=s=4kflat", false},
    {"av://lavfi:testsrc2=s=wquxga", false},
    {"av://lavfi:testsrc2=s=16000X16000", false},
    {"av://lavfi:testsrc2=s=5000*100", false},
    {"av://lavfi:testsrc2=s=+9000x+9000", false},
    {"av://lavfi:testsrc2=", true},
    {"av://lavfi:color=red:16000x16000", false},
    {"av://lavfi:color=red:320x200", true},
    {"av://lavfi:mandelbrot=s=8000x8000", false},
    {"av://lavfi:testsrc,scale=16000:16000", false},
    {"av://lavfi:testsrc,scale=w=16000:h=16000", false},
    {"av://lavfi:testsrc,scale=s=16000x16000", false},
    {"av://lavfi:testsrc,scale=4096:4096", false},
    {"av://lavfi:testsrc,scale=iw*10:ih*10", false},
    {"av://lavfi:testsrc,scale=-1:4096", false},
    {"av://lavfi:testsrc,scale=4096", false},
    {"av://lavfi:testsrc,scale=640:360:force_original_aspect_ratio=increase", false},
    {"av://lavfi:testsrc,scale=640:360:bicubic", true},
    {"av://lavfi:testsrc,scale=640:360:bicubic:0:320x180:bt709:bt709:tv:pc:0", false},
    {"av://lavfi:testsrc,scale=640:360:sws_dither=none", false},
    {"av://lavfi:testsrc,scale=640:360:flags=bicubic", true},
    {"av://lavfi:testsrc,pad=16000:16000", false},
    {"av://lavfi:testsrc,pad=640:480:0:0:black", true},
    {"av://lavfi:testsrc,pad=640:480:aspect=1000", false},
    {"av://lavfi:testsrc,pad=width=640", false},
    {"av://lavfi:testsrc,rotate=0.5:16000:16000", false},
    {"av://lavfi:testsrc,rotate=a=0.5:ow=rotw(a):oh=roth(a)", false},
    {"av://lavfi:testsrc,rotate=PI/6", true},
    {"av://lavfi:testsrc,crop=iw/2:ih/2", true},
    {"av://lavfi:testsrc,transpose=1,hflip", true},
    {"av://lavfi:sine,showspectrum=s=8192x8192", false},
    {"av://lavfi:sine,avectorscope=m=lissajous:r=25:s=9000x9000", false},
    {"av://lavfi:sine,showwaves=s=640x240", true},
    {"av://lavfi:allrgb", false},
    {"av://lavfi:testsrc,split[a][b];[a][b]hstack", false},
    {"av://lavfi:testsrc,split=2000000000", false},
    {"av://lavfi:testsrc2=s=uhd2160,split=16[a]", false},
    {"av://lavfi:testsrc2=s=uhd2160,split[a][b];[a][b]overlay", true},
    {"av://lavfi:testsrc2=s=uhd2160[a];testsrc2=s=uhd2160[b];testsrc2=s=uhd2160[c];testsrc2=s=uhd2160[d];"
     "testsrc2=s=uhd2160[e];[a][b]overlay[f]",
     false},
    // sound frames too: samples per frame, and rates the player would
    // resample into huge frames
    {"av://lavfi:aevalsrc=0:n=2000000000", false},
    {"av://lavfi:aevalsrc=0:n=1024:s=48000", true},
    {"av://lavfi:sine=samples_per_frame=2000000000", false},
    {"av://lavfi:sine=440:2:44100:10:1024", true},
    {"av://lavfi:anullsrc=r=1", false},
    {"av://lavfi:anoisesrc=r=48000:s=2000000000", true},
    {"av://lavfi:sine,aresample=2000000000", false},
    {"av://lavfi:sine,aresample=osr=2000000000", false},
    {"av://lavfi:sine,aresample=48000", true},
    {"av://lavfi:sine,aformat=r=44100|2000000000", false},
    {"av://lavfi:sine,aformat=fltp:44100|48000", true},
    {"av://lavfi:sine,asplit=99[a][b]", false},
    {"av://lavfi:sine[a];sine[b];[a][b]amix=inputs=2000000000", false},
    {"av://lavfi:sine,sine=440:f=880:2", false},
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
    // EXPECT_EQ does not stop the loop, so every row is checked even after one fails.
    for (const Case& c : kCases) {
        // An empty refusal is the accepted case; anything else is the reason the address was
        // refused.
        const std::string why = StreamUrlPolicy::Refusal(c.url);
        // The quoted address, followed by either "accepted" or the reason, identifies the failing
        // row.
        EXPECT_EQ(why.empty(), c.accepted) << '"' << c.url << "\" " << (why.empty() ? "accepted" : why);
    }
}

TEST(StreamUrlPolicy, RefusesHugeAndEmbeddedNulAddresses)
{
    // An http address with a well-formed scheme and host but over 10000 characters must still be
    // refused, so length is limited on its own.
    EXPECT_FALSE(StreamUrlPolicy::Accepts("http://example.org/" + std::string(10000, 'a')));
    // The explicit length 28 keeps the NUL and the device path after it inside the string; the
    // const char* constructor would stop at the NUL and pass only the home-folder path.
    EXPECT_FALSE(StreamUrlPolicy::Accepts(std::string("/home/user/a.wav\0/dev/video0", 28)));
}
