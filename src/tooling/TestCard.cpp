#include "tooling/TestCard.h"

#include <array>
#include <cmath>

#include "tv/SiteAddress.h"

namespace tv {

namespace {

// Cheap sources only: each costs a few per cent of one core at this size.
constexpr std::array<std::string_view, 8> kPatterns = {
    "testsrc2", "smptehdbars", "testsrc", "colorspectrum", "yuvtestsrc", "pal75bars", "rgbtestsrc", "smptebars",
};

// Segments a to g of a seven-segment digit, one bit each.
constexpr std::array<unsigned, 10> kDigitSegments = {
    0b0111111, 0b0000110, 0b1011011, 0b1001111, 0b1100110, 0b1101101, 0b1111101, 0b0000111, 0b1111111, 0b1101111,
};

constexpr int kSegmentLength = 28;
constexpr int kSegmentWidth = 6;
constexpr int kDigitAdvance = kSegmentLength + 2 * kSegmentWidth + 12;
constexpr int kLeft = 40;
constexpr int kTop = 40;

std::string Box(int x, int y, int w, int h, std::string_view colour)
{
    return ",drawbox=" + std::to_string(x) + ":" + std::to_string(y) + ":" + std::to_string(w) + ":" +
           std::to_string(h) + ":" + std::string(colour) + ":fill";
}

// The number in white segment digits on a dark plate, top left.
std::string NumberPlate(int number)
{
    const std::string digits = std::to_string(number);
    const int l = kSegmentLength;
    const int t = kSegmentWidth;
    std::string boxes = Box(kLeft - 16, kTop - 16, static_cast<int>(digits.size()) * kDigitAdvance - 12 + 32,
                            2 * l + 3 * t + 32, "black@0.6");
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const unsigned on = kDigitSegments[static_cast<std::size_t>(digits[i] - '0')];
        const int x = kLeft + static_cast<int>(i) * kDigitAdvance;
        const int y = kTop;
        const std::array<std::array<int, 4>, 7> segments = {{
            {x + t, y, l, t},                 // a: top
            {x + t + l, y + t, t, l},         // b: upper right
            {x + t + l, y + 2 * t + l, t, l}, // c: lower right
            {x + t, y + 2 * t + 2 * l, l, t}, // d: bottom
            {x, y + 2 * t + l, t, l},         // e: lower left
            {x, y + t, t, l},                 // f: upper left
            {x + t, y + t + l, l, t},         // g: middle
        }};
        for (std::size_t s = 0; s < segments.size(); ++s) {
            if (on & (1u << s)) boxes += Box(segments[s][0], segments[s][1], segments[s][2], segments[s][3], "white");
        }
    }
    return boxes;
}

// Notes of a pentatonic scale over three octaves from A3.
int ToneHz(int number)
{
    static constexpr std::array<int, 5> steps = {0, 2, 4, 7, 9};
    const int index = ((number - 1) % 15 + 15) % 15;
    const int semitones = 12 * (index / 5) + steps[static_cast<std::size_t>(index % 5)];
    return static_cast<int>(std::lround(220.0 * std::pow(2.0, semitones / 12.0)));
}

} // namespace

std::string TestCardAddress(int kind, int number)
{
    if (kind == kRadioStation) return "av://lavfi:sine=frequency=" + std::to_string(ToneHz(number)) + ":beep_factor=2";
    if (kind != kTvChannel) return {};

    const int index = number > 0 ? number - 1 : 0;
    const std::string_view pattern = kPatterns[static_cast<std::size_t>(index) % kPatterns.size()];
    const int hue = (index / static_cast<int>(kPatterns.size())) * 67 % 360;
    // The square's height differs from channel to channel too.
    const int squareY = 160 + (index * 53) % 320;

    std::string graph = "av://lavfi:" + std::string(pattern) + "=size=1024x576:rate=25";
    if (hue != 0) graph += ",hue=h=" + std::to_string(hue);
    // Three digits at most: the address must fit one catalogue read.
    if (number > 0 && number < 1000) graph += NumberPlate(number);
    graph += "[card];color=c=white:size=64x64:rate=25[square];";
    // x = t*160 mod 960, written without a comma, which would end the filter.
    // Picture only: a graph with a second, sound output leaks memory in the
    // engine's generator device every time a channel is closed.
    graph += "[card][square]overlay=x=(t*160)-floor(t*160/960)*960:y=" + std::to_string(squareY);
    return graph;
}

} // namespace tv
