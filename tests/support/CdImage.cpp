/*
 * Writes a test audio disc: a raw .bin of 16-bit stereo sectors and a cue sheet giving each
 * track's start as MM:SS:FF at 75 frames a second. Each track is a sine tone of its own,
 * continuous across its sectors; Seconds turns whole seconds into sector counts.
 */
#include "support/CdImage.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>

namespace support {

std::string WriteCdImage(const std::string& folder, const std::string& name, const std::vector<int>& trackSectors)
{
    // 588 samples × 2 channels × 2 bytes fills one 2352-byte sector.
    constexpr int kSamplesPerSector = 588; // 2352 bytes of 16-bit stereo
    std::ofstream bin(folder + "/" + name + ".bin", std::ios::binary);
    std::string cue = "FILE \"" + name + ".bin\" BINARY\n";
    int start = 0;
    for (std::size_t t = 0; t < trackSectors.size(); ++t) {
        char text[96];
        std::snprintf(text, sizeof text, "  TRACK %02zu AUDIO\n    INDEX 01 %02d:%02d:%02d\n", t + 1, start / 4500,
                      (start / 75) % 60, start % 75);
        cue += text;
        // Track 1 plays 220 Hz, track 2 plays 440 Hz, and so on.
        const double hertz = 220.0 * static_cast<double>(t + 1);
        std::string sector(static_cast<std::size_t>(kSamplesPerSector) * 4, '\0');
        for (int s = 0; s < trackSectors[t]; ++s) {
            for (int i = 0; i < kSamplesPerSector; ++i) {
                // The phase runs from the track's first sector (s × 588 + i), so the tone does not
                // restart at each sector.
                const double phase = 2.0 * std::numbers::pi * hertz * (s * kSamplesPerSector + i) / 44100.0;
                const auto v = static_cast<std::int16_t>(2000.0 * std::sin(phase));
                const auto u = static_cast<std::uint16_t>(v);
                for (int c = 0; c < 2; ++c) {
                    // The low byte comes first, and the same sample goes to both channels.
                    sector[static_cast<std::size_t>(i * 4 + c * 2)] = static_cast<char>(u & 0xFF);
                    sector[static_cast<std::size_t>(i * 4 + c * 2 + 1)] = static_cast<char>(u >> 8);
                }
            }
            bin.write(sector.data(), static_cast<std::streamsize>(sector.size()));
        }
        start += trackSectors[t];
    }
    std::ofstream(folder + "/" + name + ".cue") << cue;
    return folder + "/" + name + ".cue";
}

std::vector<int> Seconds(std::initializer_list<int> seconds)
{
    std::vector<int> sectors;
    // Seconds({2, 3}) gives {150, 225}.
    for (int s : seconds) sectors.push_back(s * 75);
    return sectors;
}

} // namespace support
