#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mixer/MixerLine.h"

namespace cdaudio {

// The error codes a "cdaudio" device answers with; 0 is success.
namespace mcierr {
inline constexpr unsigned kInvalidDeviceId = 257;
inline constexpr unsigned kUnrecognizedKeyword = 259;
inline constexpr unsigned kUnrecognizedCommand = 261;
inline constexpr unsigned kHardware = 262;
inline constexpr unsigned kInvalidDeviceName = 263;
inline constexpr unsigned kMissingCommandString = 267;
inline constexpr unsigned kBadInteger = 270;
inline constexpr unsigned kMissingParameter = 273;
inline constexpr unsigned kDeviceNotReady = 276;
inline constexpr unsigned kOutOfRange = 282;
inline constexpr unsigned kBadTimeFormat = 293;
} // namespace mcierr

enum class TimeFormat { Msf, Tmsf, Milliseconds };

// A disc's table of contents in sectors (75 a second), counted from the start
// of the disc's program area; a sector's MSF time is two seconds later.
struct TableOfContents {
    std::vector<int> trackStarts; // track 1 first
    std::vector<bool> audio;      // per track
    int leadOut = 0;

    int TrackCount() const { return static_cast<int>(trackStarts.size()); }
    // The track the sector lies in (1-based); 0 when there are no tracks.
    int TrackAt(int sector) const;
    // The reported length of a track: up to the next track's start, the last
    // one a sector short of the lead-out.
    int TrackLength(int track) const;
};

// Packed times of the command interface: minute in bits 0-7, second in bits
// 8-15, frame in bits 16-23 (MSF); with the track first for TMSF.
std::uint32_t PackMsf(int sectors);
int UnpackMsf(std::uint32_t packed);

// The audio-CD device, answering the command strings of the "cdaudio" device
// of the media control interface: "status cdaudio mode", "play cdaudio from 3
// to 4", "set cdaudio door open wait", ... (case does not matter; "wait" and
// "notify" are accepted and change nothing, every command finishes before it
// returns). Answers are MCI's: "true"/"false"; the mode words "playing",
// "stopped", "paused", "open", "not ready"; times as mm:ss:ff or tt:mm:ss:ff
// by the time format set. Errors are MCI's error numbers.
//
// The medium is a real drive (a device node such as "/dev/cdrom") read through
// libcdio, or a ".cue"/".bin" disc image, whose tray is emulated: opening it
// leaves no medium, closing it puts the image back. Playback is digital: the
// sectors are read and played by the media engine (libmpv's cdda input with
// the drive or the image's cue sheet as its device), so a drive needs no
// analogue cable to the sound card. The engine starts with the first play.
//
// The CD line of our mixer (MixerLine) is the device's output level: its
// volume, mute and source selection are applied to the engine's output.
//
// UI thread only; every call is synchronous.
class CdAudioDevice {
public:
    struct Options {
        std::string device{"/dev/cdrom"};
        // Engine audio output; empty: VANTORO_MPV_AO, else the engine's own
        // choice. A machine without sound plays silently.
        std::string audioOutput{};
    };

    explicit CdAudioDevice(Options options);
    ~CdAudioDevice();
    CdAudioDevice(const CdAudioDevice&) = delete;
    CdAudioDevice& operator=(const CdAudioDevice&) = delete;

    // The string interface: 0 and the answer, or an error number.
    unsigned SendString(std::string_view command, std::string& answer);

    // The command interface: a shareable open gives a device id of its own,
    // with its own time format (MSF at first).
    unsigned Open(unsigned& deviceId);
    unsigned Close(unsigned deviceId);
    unsigned SetTimeFormat(unsigned deviceId, TimeFormat format);
    enum class StatusItem { NumberOfTracks, TrackPosition, TrackLength, Length, Position, MediaPresent };
    // Times come packed in the id's time format; `track` is for the track items.
    unsigned Status(unsigned deviceId, StatusItem item, int track, std::uint32_t& value);

    mixer::MixerLine& Line() { return m_line; }
    bool IsImage() const { return m_image; }
    const std::string& DevicePath() const { return m_path; }
    // The current medium's table of contents, when there is one.
    std::optional<TableOfContents> Toc();

private:
    enum class State { Stopped, Playing, Paused };
    struct Engine;

    unsigned Execute(const std::vector<std::string>& words, std::string& answer);
    unsigned DoStatus(const std::vector<std::string>& words, std::string& answer);
    unsigned DoSet(const std::vector<std::string>& words);
    unsigned DoPlay(const std::vector<std::string>& words);
    unsigned DoSeek(const std::vector<std::string>& words);
    unsigned ParseTime(const std::string& text, TimeFormat format, int& sector);
    std::string FormatPosition(int sector, TimeFormat format);
    std::string FormatLength(int sectors, TimeFormat format) const;

    // Medium handling.
    bool Refresh();
    bool ReadToc();
    void ForgetDisc();
    unsigned OpenDoor();
    unsigned CloseDoor();

    // Playback.
    void Pump();
    int CurrentSector();
    unsigned StartPlayback(int from, int to);
    void StopPlayback();
    void ApplyLine();

    Options m_options;
    std::string m_path;      // the drive, or the image's cue sheet
    bool m_image = false;
    bool m_trayOpen = false; // emulated for an image, as last seen for a drive
    std::optional<TableOfContents> m_toc;
    long long m_lastDriveCheck = -1;

    TimeFormat m_stringFormat = TimeFormat::Msf;
    struct OpenInstance {
        unsigned id;
        TimeFormat format;
    };
    std::vector<OpenInstance> m_opens;
    unsigned m_nextId = 1;

    State m_state = State::Stopped;
    int m_position = 0; // sector while stopped or paused
    int m_playFrom = 0;
    int m_playTo = 0;

    mixer::MixerLine m_line = mixer::MixerLine::CdAudio();
    int m_lineToken = 0;
    std::unique_ptr<Engine> m_engine;
};

} // namespace cdaudio
