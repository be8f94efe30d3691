#pragma once
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "platform/media/PlayState.h"

namespace media {

// Why the engine ended a playlist entry.
enum class EndReason {
    Eof,      // it played to its end
    Stop,     // it was stopped or replaced
    Quit,     // the engine is quitting
    Error,    // it could not be opened or broke off
    Redirect, // it was a playlist; its entries were put in its place
};

// What an engine tells about the media it plays, as plain values. Playlist
// entries are the engine's own ids.
namespace engine {
// The answer to the request to load an address (the number Open handed out).
struct LoadAnswered {
    std::uint64_t request = 0;
    bool ok = true;
    // The playlist entry the address became; nothing when the engine does not say.
    std::optional<std::int64_t> entry;
};
// An entry starts opening; a negative entry is one the engine did not name.
struct FileStarted {
    std::int64_t entry = -1;
};
// The started entry is open; its data is being read.
struct FileLoaded {};
// Playback (re)starts after loading or a jump.
struct PlaybackRestarted {};
// A jump within the media.
struct Seeked {};
struct FileEnded {
    std::int64_t entry = -1;
    EndReason reason = EndReason::Eof;
    // For a redirect: the first entry put in its place, and how many.
    std::int64_t insertId = -1;
    int insertCount = 0;
};
// Playback waits for the cache to fill.
struct PausedForCache {
    bool on = false;
};
struct Paused {
    bool on = false;
};
// The media time the stream starts at, when known.
struct StartTime {
    std::optional<double> seconds;
};
// The newest media time read from the source, when known.
struct CacheTime {
    std::optional<double> seconds;
};
// The engine's dropped-frame count of the current video.
struct FramesDropped {
    std::int64_t count = 0;
};
// The engine quit; it plays nothing more.
struct Shutdown {};
} // namespace engine

using EngineEvent =
    std::variant<engine::LoadAnswered, engine::FileStarted, engine::FileLoaded, engine::PlaybackRestarted,
                 engine::Seeked, engine::FileEnded, engine::PausedForCache, engine::Paused, engine::StartTime,
                 engine::CacheTime, engine::FramesDropped, engine::Shutdown>;

// One event the player's owner hears: a new play state, or buffering starting
// (true) or ending (false).
struct PlayerNotice {
    enum class Kind { State, Buffering };
    Kind kind = Kind::State;
    PlayState state = PlayState::Undefined;
    bool buffering = false;

    static PlayerNotice StateOf(PlayState s) { return {Kind::State, s, false}; }
    static PlayerNotice BufferingOf(bool on) { return {Kind::Buffering, PlayState::Undefined, on}; }
    bool operator==(const PlayerNotice&) const = default;
};
using PlayerNotices = std::vector<PlayerNotice>;

// How a player turns what its engine tells into the play states, buffering
// events and received-data count its owner sees, apart from any engine.
//
// The engine runs behind the owner's back: an end of the media before may
// arrive after the new media has started, a playlist may put other entries in
// place of the address, and the engine may quit in the middle of a load. So
// the logic keeps which entries belong to the media of the last Open and
// ignores the rest, and every notice belongs to one generation (the media of
// one Open or Close): the owner drops notices of a generation that is gone.
class PlayerLogic {
public:
    // The owner stops the media. With media, Stopped (and the end of any
    // buffering) follows.
    PlayerNotices Close();
    // The owner replaces the media with an address; `accepted` false when it
    // was refused before it reached the engine, which then reports Ready.
    // An accepted address is loaded with the number Generation() gives now.
    PlayerNotices Open(bool accepted);
    // Something the engine said.
    PlayerNotices Handle(const EngineEvent& event);

    PlayState State() const { return m_state; }
    bool Buffering() const { return m_buffering; }
    // The received-data count (see Player::ReceivedPackets).
    std::int64_t ReceivedPackets() const { return m_packets; }
    // Dropped frames over the player's life, across videos.
    std::int64_t DroppedFrames() const { return m_droppedFrames; }
    // The media the notices given now belong to.
    std::uint64_t Generation() const { return m_generation; }

private:
    // Stream entries that belong to the current media, as first..last ids.
    struct EntryRange {
        std::int64_t first;
        std::int64_t last;
    };

    void OnLoadAnswered(const engine::LoadAnswered& answer);
    void OnFileStarted(const engine::FileStarted& start);
    void OnFileEnded(const engine::FileEnded& end);
    void OnPausedForCache(bool on);
    void OnPaused(bool on);
    void OnCacheTime(std::optional<double> seconds);
    void OnFramesDropped(std::int64_t count);
    void OnShutdown();
    bool OwnsEntry(std::int64_t entry) const;
    void ForgetMedia();
    void EnterState(PlayState state);
    void SetBuffering(bool on);

    PlayerNotices m_notices;

    // Which media is ours: the generation of the last Open/Close, the entry
    // ranges the engine gave it, and the entry it is playing.
    std::uint64_t m_generation = 0;
    bool m_awaitingLoad = false;
    std::vector<EntryRange> m_entries;
    std::int64_t m_playingEntry = -1;
    bool m_loaded = false;
    bool m_started = false;
    bool m_pausedForCache = false;
    bool m_paused = false;
    bool m_buffering = false;
    PlayState m_state = PlayState::Undefined;
    std::int64_t m_droppedFrames = 0;
    std::int64_t m_engineDropped = 0;

    // Received-data count: the newest media time the engine has read from the
    // source, followed from one reading to the next.
    std::int64_t m_packets = 0;
    double m_receivedSeconds = 0.0;
    bool m_haveCacheTime = false;
    double m_lastCacheTime = 0.0;
    bool m_creditFirstReading = false;
    bool m_haveStartTime = false;
    double m_startTime = 0.0;
};

} // namespace media
