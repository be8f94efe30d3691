#pragma once
#include <string>
#include <string_view>

namespace media {

// Decides which stream addresses a player may open. Addresses arrive from the
// catalogue server, so they are outside data: the engine under the player can
// also read our own file descriptors, open cameras, grab the screen or run
// filter graphs that write files, and a hostile catalogue line must not reach
// any of that. What passes: network streams (http, https, rtsp, rtmp, mms, srt,
// udp, rtp, ftp), local media files by absolute path or file:// URL (never
// device or kernel folders), and generated test sources "av://lavfi:<graph>"
// built only from known generator and picture/sound filters. Every size such
// a graph can make is bounded: picture sizes (named or WxH), the sides that
// scale, pad and rotate set (plain numbers, both together), samples per sound
// frame, sample rates, branches, and the pictures of the graph in all.
class StreamUrlPolicy {
public:
    // Empty when `url` may be played, otherwise a short reason for the refusal.
    static std::string Refusal(std::string_view url);
    static bool Accepts(std::string_view url) { return Refusal(url).empty(); }
};

} // namespace media
