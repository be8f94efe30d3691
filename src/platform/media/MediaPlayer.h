#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Geometry.h"

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;

namespace media {

// One hosted media player: it plays a stream address by itself, tells its play
// state and buffering through two events, counts the stream data it receives,
// and draws its video (with its transport bar in "full" mode) into an area of
// the caller's bitmap. Built on libmpv; nothing outside this folder sees it.
//
// Threading: every member is called on one thread, the UI thread. The engine
// runs on threads of its own and reaches that thread only through the poster
// given to Create, which must be safe to call from any thread and run the
// tasks it is given, in order, on the UI thread. Commands never wait for the
// engine, so a slow or dead stream never blocks the caller. Events, frame
// notifications and everything else arrive as posted tasks; none arrives after
// the player is destroyed, and events that belong to media the caller has
// since closed or replaced are dropped.
//
// Several players may live in one process (the TV and the radio); each is a
// separate engine.
class MediaPlayer {
public:
    using Task = std::function<void()>;
    using Poster = std::function<void(Task)>;

    // The media player's play-state codes.
    enum class PlayState {
        Undefined = 0,
        Stopped = 1,
        Paused = 2,
        Playing = 3,
        Buffering = 6,
        Waiting = 7,
        MediaEnded = 8,
        Transitioning = 9,
        Ready = 10,
    };

    struct Options {
        // Engine audio output ("null" for tests, "pulse", "alsa", ...), tried
        // first; if it cannot open, the engine picks one itself. Empty: the
        // engine's own choice.
        std::string audioOutput;
        // How long a network stream may stay silent before it counts as ended.
        double networkTimeoutSeconds = 10.0;
        // Further engine options (name, value), set before start-up.
        std::vector<std::pair<std::string, std::string>> engineOptions;
    };

    // Makes a player, or returns null with a message for the user in `error`
    // when the engine cannot start (missing library pieces, no software video
    // output, a refused engine option).
    static std::unique_ptr<MediaPlayer> Create(Poster poster, const Options& options, std::string& error);

    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // Stops the current media. A player that had media reports Stopped.
    void Close();
    // Replaces the current media with `url` and starts it; true when the address
    // was accepted. Whether it really plays is told later by the events: an
    // address the engine cannot play ends in Ready. A refused address (see
    // StreamUrlPolicy) returns false and also reports Ready, so a caller waiting
    // for the stream to settle is released either way.
    bool SetUrl(const std::string& url);

    // "full" (the default) shows a transport bar over the picture, "none" hides it.
    // Other modes are refused.
    const std::string& GetUiMode() const { return m_uiMode; }
    bool SetUiMode(std::string_view mode);

    // On: the video fills the whole area. Off (the default): it keeps its shape
    // and the rest of the area is black.
    void SetStretchToFit(bool on);
    bool StretchToFit() const { return m_stretch; }

    // Output volume 0..100 (clamped) and mute of this player alone.
    void SetVolume(int volume);
    int Volume() const { return m_volume; }
    void SetMute(bool mute);
    bool Muted() const { return m_mute; }

    // A count that grows while stream data arrives and stands still when none
    // does: one packet for every 40 ms of media the engine has received from
    // the source. It never goes down during the player's life.
    std::int64_t ReceivedPackets() const { return m_packets; }

    PlayState State() const { return m_state; }

    // Event handlers, called on the UI thread. PlayStateChange gets the new
    // state; Buffering gets true when buffering starts and false when it ends.
    void SetPlayStateHandler(std::function<void(PlayState)> handler) { m_onPlayState = std::move(handler); }
    void SetBufferingHandler(std::function<void(bool)> handler) { m_onBuffering = std::move(handler); }
    // Called when a new picture (video frame or transport-bar change) waits to
    // be drawn; the caller should Render soon. At most one notification is
    // pending at a time.
    void SetFrameHandler(std::function<void()> handler) { m_onFrame = std::move(handler); }

    // Whether the caller's picture can be seen at all (shown by default). While
    // it cannot (its page is out of sight, its window minimised), every new
    // frame is taken from the engine without being drawn, right after the
    // frame handler has been told of it, so the engine keeps the stream's pace
    // instead of waiting on a picture nobody looks at; sound and the received
    // count go on as before. The next Render draws the newest frame, so the
    // picture is current the moment it is shown again. The handler may change
    // this setting; the frame it was told of then follows the new setting.
    void SetPictureShown(bool shown) { m_pictureShown = shown; }
    bool PictureShown() const { return m_pictureShown; }
    // Frames the engine threw away because nobody took them in time, counted
    // over the player's life.
    std::int64_t DroppedFrames() const { return m_droppedFrames; }

    // Draws the current picture into `area` of `target` (clipped to the bitmap),
    // scaled to the area's size; pixels outside the area are never touched.
    // Returns false (and paints the area black) while there is no video.
    bool Render(gfx::Bitmap& target, const gfx::Rect& area);

    // Mouse input for the transport bar, in coordinates of the area last given
    // to Render.
    void MouseMove(int x, int y);
    void MouseButton(bool down);
    void MouseLeave();

private:
    struct Shared;
    // Stream entries that belong to the current media, as first..last ids.
    struct EntryRange {
        std::int64_t first;
        std::int64_t last;
    };

    MediaPlayer(std::shared_ptr<Shared> shared, mpv_handle* handle, mpv_render_context* render);

    static void OnEngineWakeup(void* shared);
    static void OnRenderUpdate(void* shared);

    void DrainEvents();
    void HandleEvent(const mpv_event& event);
    void HandleEntryEnd(std::int64_t entry, int reason, std::int64_t insertId, int insertCount);
    void OnCacheTime(bool valid, double seconds);
    bool OwnsEntry(std::int64_t entry) const;
    void ForgetMedia();

    void EnterState(PlayState state);
    void SetBuffering(bool on);
    void Emit(std::function<void(MediaPlayer&)> event);
    void EmitFrame();
    void SkipFrame();

    void Command(std::initializer_list<const char*> args, std::uint64_t reply = 0);
    void SetFlag(const char* name, bool value);
    void SetNumber(const char* name, double value);

    std::shared_ptr<Shared> m_shared;
    mpv_handle* m_handle = nullptr;
    mpv_render_context* m_render = nullptr;

    std::function<void(PlayState)> m_onPlayState;
    std::function<void(bool)> m_onBuffering;
    std::function<void()> m_onFrame;

    std::string m_uiMode = "full";
    bool m_stretch = false;
    int m_volume = 100;
    bool m_mute = false;

    // Which media is ours: the generation of the last SetUrl/Close, the entry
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
    bool m_videoShown = false;
    bool m_pictureShown = true;
    std::int64_t m_droppedFrames = 0;
    std::int64_t m_engineDropped = 0;
    PlayState m_state = PlayState::Undefined;

    // Received-data count: the newest media time the engine has read from the
    // source, followed from one reading to the next.
    std::int64_t m_packets = 0;
    double m_receivedSeconds = 0.0;
    bool m_haveCacheTime = false;
    double m_lastCacheTime = 0.0;
    bool m_creditFirstReading = false;
    bool m_haveStartTime = false;
    double m_startTime = 0.0;

    // The picture as the engine last drew it, 64-byte aligned as it likes.
    std::unique_ptr<std::uint8_t[]> m_frameStore;
    std::uint8_t* m_frame = nullptr;
    std::size_t m_frameStride = 0;
    gfx::Size m_frameSize;
    bool m_frameValid = false;
};

} // namespace media
