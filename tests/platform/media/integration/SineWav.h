/*
 * Builds a whole 16-bit PCM WAV file in memory: a 44-byte RIFF header, then interleaved frames,
 * with every channel of a frame holding the same sine sample.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

// A 16-bit PCM WAV file of a sine tone, as bytes.
inline std::string SineWav(double seconds, int rate, int channels, double frequency, double amplitude = 0.5)
{
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    // One second at 44100 Hz mono gives 44100 frames and 88200 data bytes.
    const std::uint32_t dataBytes = frames * static_cast<std::uint32_t>(channels) * 2;
    std::string out;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    out += "RIFF";
    // The RIFF size counts everything after its first 8 bytes: 36 header bytes plus the data.
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(static_cast<std::uint32_t>(channels * 2), 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * M_PI * frequency * i / rate);
        // With amplitude 0.5 the samples peak near ±16384.
        const auto sample = static_cast<std::int16_t>(std::lround(v * 32767.0));
        for (int c = 0; c < channels; ++c) put(static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}
