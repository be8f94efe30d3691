#include "tv/TestCard.h"

#include <array>
#include <cmath>

#include "tv/SiteAddress.h"

namespace tv {

namespace {

// Cheap sources only: each costs a few per cent of one core at this size.
constexpr std::array<std::string_view, 8> kPatterns = {
    "testsrc2", "smptehdbars", "testsrc", "colorspectrum", "yuvtestsrc", "pal75bars", "cellauto", "rgbtestsrc",
};

// The filter graph syntax gives ':', ',', ';', '=', quotes, brackets and
// backslashes meanings of their own; a caption keeps letters, digits,
// blanks, '-' and '.', and nothing longer than a title.
std::string Caption(std::string_view text)
{
    std::string caption;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == ' ' ||
                          c == '-' || c == '.';
        if (keep && !(c == ' ' && (caption.empty() || caption.back() == ' '))) caption += c;
        if (caption.size() >= 40) break;
    }
    while (!caption.empty() && caption.back() == ' ') caption.pop_back();
    return caption;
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

std::string TestCardAddress(int kind, int number, std::string_view name)
{
    const std::string tone = "sine=frequency=" + std::to_string(ToneHz(number));
    if (kind == kRadioStation) return "av://lavfi:" + tone + ":beep_factor=2";
    if (kind != kTvChannel) return {};

    const int index = number > 0 ? number - 1 : 0;
    const std::string_view pattern = kPatterns[static_cast<std::size_t>(index) % kPatterns.size()];
    const int hue = (index / static_cast<int>(kPatterns.size())) * 67 % 360;
    const std::string title = Caption(std::to_string(number) + " - " + std::string(name));
    const std::string ticker = Caption("Vantoro test channel " + std::to_string(number) + " - " + std::string(name));

    std::string graph = "av://lavfi:" + std::string(pattern) + "=size=1024x576:rate=25";
    if (hue != 0) graph += ",hue=h=" + std::to_string(hue);
    graph += ",drawtext=text=" + title +
             ":fontsize=40:fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=10:x=32:y=32";
    // x = w - (t*160 mod (w+tw)), written without commas, which would end the filter.
    graph += ",drawtext=text=" + ticker +
             ":fontsize=28:fontcolor=yellow:box=1:boxcolor=black@0.6:boxborderw=8:y=h-64"
             ":x=w-(t*160-floor(t*160/(w+tw))*(w+tw))";
    graph += "[out0];" + tone + ":beep_factor=4[out1]";
    return graph;
}

} // namespace tv
