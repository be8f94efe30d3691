#include "platform/media/MediaPlayer.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/base/Ascii.h"
#include "platform/media/StreamUrlPolicy.h"

namespace media {
namespace {

// Events handled in one go before the rest is left to a fresh task, so a flood
// from the engine never holds the UI thread.
constexpr int kEventsPerDrain = 256;
// A picture larger than this on either side is a caller's mistake.
constexpr int kMaxRenderSide = 8192;

enum ObservedProperty : std::uint64_t {
    kPausedForCache = 1,
    kPause,
    kStartTime,
    kCacheTime,
    kVideoConfigured,
    kDroppedFrames,
};

bool FlagOf(const mpv_event_property& p)
{
    return p.format == MPV_FORMAT_FLAG && p.data && *static_cast<int*>(p.data) != 0;
}

std::optional<double> DoubleOf(const mpv_event_property& p)
{
    if (p.format != MPV_FORMAT_DOUBLE || !p.data) return std::nullopt;
    const double value = *static_cast<double*>(p.data);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// The playlist entry id the engine gives in its answer to "loadfile".
std::optional<std::int64_t> EntryIdOf(const mpv_node& result)
{
    if (result.format != MPV_FORMAT_NODE_MAP || !result.u.list) return std::nullopt;
    const mpv_node_list& map = *result.u.list;
    for (int i = 0; i < map.num; ++i) {
        if (map.keys && map.keys[i] && std::strcmp(map.keys[i], "playlist_entry_id") == 0 &&
            map.values[i].format == MPV_FORMAT_INT64)
            return map.values[i].u.int64;
    }
    return std::nullopt;
}

EndReason ReasonOf(int reason)
{
    switch (reason) {
    case MPV_END_FILE_REASON_EOF: return EndReason::Eof;
    case MPV_END_FILE_REASON_QUIT: return EndReason::Quit;
    case MPV_END_FILE_REASON_ERROR: return EndReason::Error;
    case MPV_END_FILE_REASON_REDIRECT: return EndReason::Redirect;
    default: return EndReason::Stop;
    }
}

// The logic's plain form of an engine event; nothing for events it has no use for.
std::optional<EngineEvent> PlainEvent(const mpv_event& event)
{
    switch (event.event_id) {
    case MPV_EVENT_COMMAND_REPLY: {
        engine::LoadAnswered answer{.request = event.reply_userdata, .ok = event.error >= 0, .entry = {}};
        if (const auto* reply = static_cast<const mpv_event_command*>(event.data); reply && answer.ok)
            answer.entry = EntryIdOf(reply->result);
        return answer;
    }
    case MPV_EVENT_START_FILE: {
        const auto* start = static_cast<const mpv_event_start_file*>(event.data);
        return engine::FileStarted{start ? start->playlist_entry_id : -1};
    }
    case MPV_EVENT_FILE_LOADED: return engine::FileLoaded{};
    case MPV_EVENT_PLAYBACK_RESTART: return engine::PlaybackRestarted{};
    case MPV_EVENT_SEEK: return engine::Seeked{};
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        if (!end) return std::nullopt;
        return engine::FileEnded{.entry = end->playlist_entry_id,
                                 .reason = ReasonOf(end->reason),
                                 .insertId = end->playlist_insert_id,
                                 .insertCount = end->playlist_insert_num_entries};
    }
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto* p = static_cast<const mpv_event_property*>(event.data);
        if (!p) return std::nullopt;
        switch (event.reply_userdata) {
        case kPausedForCache: return engine::PausedForCache{FlagOf(*p)};
        case kPause: return engine::Paused{FlagOf(*p)};
        case kStartTime: return engine::StartTime{DoubleOf(*p)};
        case kCacheTime: return engine::CacheTime{DoubleOf(*p)};
        case kDroppedFrames: {
            std::int64_t count = 0;
            if (p->format == MPV_FORMAT_INT64 && p->data) count = *static_cast<std::int64_t*>(p->data);
            return engine::FramesDropped{count};
        }
        default: return std::nullopt;
        }
    }
    case MPV_EVENT_SHUTDOWN: return engine::Shutdown{};
    default: return std::nullopt;
    }
}

// "bgr0" is our pixel layout with an undefined fourth byte, made opaque here.
// This runs over the whole picture on every video frame, so it goes four
// pixels at a time, which the compiler does not do by itself at -O2.
void CopyOpaque(std::uint32_t* out, const std::uint8_t* in, int count)
{
    using Quad = std::uint32_t __attribute__((vector_size(16)));
    constexpr Quad kOpaque = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        Quad pixels;
        std::memcpy(&pixels, in + static_cast<std::size_t>(x) * 4, sizeof pixels);
        pixels |= kOpaque;
        std::memcpy(out + x, &pixels, sizeof pixels);
    }
    for (; x < count; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, in + static_cast<std::size_t>(x) * 4, 4);
        out[x] = pixel | 0xFF000000u;
    }
}

std::string EngineError(const char* what, int code)
{
    return std::string(what) + " (" + mpv_error_string(code) + ").";
}

} // namespace

// What the engine's threads may touch: they hold it by raw pointer until the
// engine is gone, and every task they post keeps it alive by a shared pointer,
// so a late task finds `alive` false instead of a destroyed player.
struct MediaPlayer::Shared : std::enable_shared_from_this<MediaPlayer::Shared> {
    Poster poster;
    MediaPlayer* owner = nullptr; // read on the UI thread only, while alive
    std::atomic<bool> alive{true};
    std::atomic<bool> eventsPending{false};
    std::atomic<bool> framePending{false};
};

std::unique_ptr<MediaPlayer> MediaPlayer::Create(Poster poster, const Options& options, std::string& error)
{
    error.clear();
    if (!poster) {
        error = "The media player needs a way to reach the user interface thread.";
        return nullptr;
    }
    mpv_handle* handle = mpv_create();
    if (!handle) {
        error = "The media engine could not be started.";
        return nullptr;
    }
    auto fail = [&](std::string message) -> std::unique_ptr<MediaPlayer> {
        mpv_terminate_destroy(handle);
        error = std::move(message);
        return nullptr;
    };

    std::string audioOutput = options.audioOutput;
    const double timeout = std::clamp(options.networkTimeoutSeconds, 1.0, 600.0);

    struct Setting {
        const char* name;
        std::string value;
        bool required;
    };
    std::vector<Setting> settings = {
        // The player is a part of our program, not a program of its own: no
        // user config, no terminal, no key bindings of its own, no helper
        // scripts or downloader processes, no video window of its own.
        {"config", "no", true},
        {"terminal", "no", true},
        {"input-default-bindings", "no", true},
        {"input-vo-keyboard", "no", false},
        {"load-scripts", "no", true},
        {"ytdl", "no", true},
        {"load-stats-overlay", "no", false},
        {"load-osd-console", "no", false},
        {"load-auto-profiles", "no", false},
        {"vo", "libmpv", true},
        {"hwdec", "no", false},
        {"idle", "yes", true},
        {"keep-open", "no", true},
        {"osc", "yes", true},
        {"audio-client-name", "Vantoro", false},
        // A stream address is not a folder to search for extra files.
        {"sub-auto", "no", false},
        {"audio-file-auto", "no", false},
        {"cover-art-auto", "no", false},
        // A network playlist may not point at local files.
        {"load-unsafe-playlists", "no", false},
        {"network-timeout", std::to_string(timeout), true},
        // The engine takes any certificate unless told otherwise; a stream
        // over TLS gets the same check against the system's authorities as
        // a catalogue download.
        {"tls-verify", "yes", true},
        // Frames are handed over when they are due, so drawing them never
        // waits on the UI thread.
        {"video-timing-offset", "0", false},
        // A TV stream needs no hour of read-ahead in memory.
        {"demuxer-max-bytes", "32MiB", false},
        {"demuxer-max-back-bytes", "8MiB", false},
    };
    // A trailing comma lets the engine fall back on its own choice when the
    // named output cannot open, so a mistyped setting costs no sound.
    if (!audioOutput.empty() && audioOutput != "auto") {
        if (audioOutput.back() != ',') audioOutput += ',';
        settings.push_back({"ao", audioOutput, true});
    }
    for (const auto& [name, value] : options.engineOptions) settings.push_back({name.c_str(), value, true});

    for (const Setting& s : settings) {
        const int rc = mpv_set_option_string(handle, s.name, s.value.c_str());
        if (rc < 0 && s.required)
            return fail(EngineError(("The media engine refused the setting " + std::string(s.name) + "=" + s.value)
                                        .c_str(),
                                    rc));
    }
    if (const int rc = mpv_initialize(handle); rc < 0) return fail(EngineError("The media engine failed to start", rc));

    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context* render = nullptr;
    if (const int rc = mpv_render_context_create(&render, handle, params); rc < 0)
        return fail(EngineError("The media engine cannot draw video", rc));

    auto shared = std::make_shared<Shared>();
    shared->poster = std::move(poster);
    std::unique_ptr<MediaPlayer> player(new MediaPlayer(shared, handle, render));
    shared->owner = player.get();

    mpv_observe_property(handle, kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, kPause, "pause", MPV_FORMAT_FLAG);
    // The start time is observed before the cache time, so it is known when
    // the first cache reading of a stream comes in.
    mpv_observe_property(handle, kStartTime, "demuxer-start-time", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kCacheTime, "demuxer-cache-time", MPV_FORMAT_DOUBLE);
    mpv_observe_property(handle, kVideoConfigured, "vo-configured", MPV_FORMAT_FLAG);
    mpv_observe_property(handle, kDroppedFrames, "frame-drop-count", MPV_FORMAT_INT64);

    mpv_set_wakeup_callback(handle, &MediaPlayer::OnEngineWakeup, shared.get());
    mpv_render_context_set_update_callback(render, &MediaPlayer::OnRenderUpdate, shared.get());
    return player;
}

MediaPlayer::MediaPlayer(std::shared_ptr<Shared> shared, mpv_handle* handle, mpv_render_context* render)
    : m_shared(std::move(shared)), m_handle(handle), m_render(render)
{
}

MediaPlayer::~MediaPlayer()
{
    m_shared->alive = false;
    // The render context must go before the engine; after both calls no
    // engine thread can call back.
    mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
    mpv_render_context_free(m_render);
    mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
    mpv_terminate_destroy(m_handle);
    m_shared->owner = nullptr;
}

// ---- engine threads -------------------------------------------------------

void MediaPlayer::OnEngineWakeup(void* data)
{
    auto* shared = static_cast<Shared*>(data);
    if (!shared->alive || shared->eventsPending.exchange(true)) return;
    shared->poster([s = shared->shared_from_this()] {
        if (!s->alive) return;
        s->eventsPending = false;
        s->owner->DrainEvents();
    });
}

void MediaPlayer::OnRenderUpdate(void* data)
{
    auto* shared = static_cast<Shared*>(data);
    if (!shared->alive || shared->framePending.exchange(true)) return;
    shared->poster([s = shared->shared_from_this()] {
        if (!s->alive) return;
        s->framePending = false;
        s->owner->EmitFrame();
    });
}

// ---- commands ---------------------------------------------------------------

void MediaPlayer::Command(std::initializer_list<const char*> args, std::uint64_t reply)
{
    std::vector<const char*> argv(args);
    argv.push_back(nullptr);
    mpv_command_async(m_handle, reply, argv.data());
}

void MediaPlayer::SetFlag(const char* name, bool value)
{
    int flag = value ? 1 : 0;
    mpv_set_property_async(m_handle, 0, name, MPV_FORMAT_FLAG, &flag);
}

void MediaPlayer::SetNumber(const char* name, double value)
{
    mpv_set_property_async(m_handle, 0, name, MPV_FORMAT_DOUBLE, &value);
}

void MediaPlayer::Close()
{
    Command({"stop"});
    Emit(m_logic.Close());
}

bool MediaPlayer::SetUrl(const std::string& url)
{
    const bool accepted = StreamUrlPolicy::Accepts(url) && url.find('\0') == std::string::npos;
    Emit(m_logic.Open(accepted));
    if (!accepted) {
        Command({"stop"});
        return false;
    }
    SetFlag("pause", false);
    std::vector<const char*> argv = {"loadfile", url.c_str(), "replace", nullptr};
    if (mpv_command_async(m_handle, m_logic.Generation(), argv.data()) < 0) {
        Emit(m_logic.Handle(engine::LoadAnswered{.request = m_logic.Generation(), .ok = false, .entry = {}}));
        return false;
    }
    return true;
}

// The transport bar is the engine's on-screen controller, loaded and
// unloaded with the ui mode.
void MediaPlayer::ApplyUiMode() { SetFlag("osc", GetUiMode() == "full"); }

void MediaPlayer::ApplyStretchToFit() { SetFlag("keepaspect", !StretchToFit()); }

void MediaPlayer::ApplyVolume() { SetNumber("volume", Volume()); }

void MediaPlayer::ApplyMute() { SetFlag("mute", Muted()); }

void MediaPlayer::MouseMove(int x, int y)
{
    const std::string xs = std::to_string(std::clamp(x, -1, kMaxRenderSide));
    const std::string ys = std::to_string(std::clamp(y, -1, kMaxRenderSide));
    Command({"mouse", xs.c_str(), ys.c_str()});
}

void MediaPlayer::MouseButton(bool down)
{
    Command({down ? "keydown" : "keyup", "MBTN_LEFT"});
}

void MediaPlayer::MouseLeave()
{
    Command({"keypress", "MOUSE_LEAVE"});
}

// ---- events -----------------------------------------------------------------

void MediaPlayer::DrainEvents()
{
    for (int i = 0; i < kEventsPerDrain; ++i) {
        const mpv_event* event = mpv_wait_event(m_handle, 0);
        if (event->event_id == MPV_EVENT_NONE) return;
        HandleEvent(*event);
    }
    // More is waiting; come back after whatever else the UI thread has to do.
    if (!m_shared->eventsPending.exchange(true)) {
        m_shared->poster([s = m_shared] {
            if (!s->alive) return;
            s->eventsPending = false;
            s->owner->DrainEvents();
        });
    }
}

void MediaPlayer::HandleEvent(const mpv_event& event)
{
    // The picture's size is the drawing's business, not the logic's.
    if (event.event_id == MPV_EVENT_PROPERTY_CHANGE && event.reply_userdata == kVideoConfigured) {
        if (const auto* p = static_cast<const mpv_event_property*>(event.data)) m_videoShown = FlagOf(*p);
        return;
    }
    if (const std::optional<EngineEvent> plain = PlainEvent(event)) Emit(m_logic.Handle(*plain));
}

// Events go out as tasks of their own: a handler may then close, replace or
// even destroy the player without pulling the ground from under the event
// loop above. An event of media that has since been closed or replaced is
// dropped, as it would have been seen before the caller moved on.
void MediaPlayer::Emit(const PlayerNotices& notices)
{
    for (const PlayerNotice& notice : notices) {
        m_shared->poster([s = m_shared, generation = m_logic.Generation(), notice] {
            if (s->alive && s->owner->m_logic.Generation() == generation) s->owner->Tell(notice);
        });
    }
}

// ---- pictures -----------------------------------------------------------------

void MediaPlayer::EmitFrame()
{
    if (HasFrameHandler()) {
        // The handler may do anything, even destroy the player.
        const std::shared_ptr<Shared> shared = m_shared;
        TellFrame();
        if (!shared->alive) return;
    }
    // Nobody draws, or nobody could see it: the engine waits a while for
    // every frame that is not taken, so take it and let the engine move on.
    if (!HasFrameHandler() || !PictureShown()) SkipFrame();
}

void MediaPlayer::SkipFrame()
{
    if (!(mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME)) return;
    int skip = 1;
    // Taking a frame early must not hold the UI thread until its time.
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(m_render, params);
    // What we drew last is older than the engine's frame now.
    m_frameValid = false;
}

bool MediaPlayer::Render(gfx::Bitmap& target, const gfx::Rect& area)
{
    const gfx::Rect clip = area.Intersect(target.Bounds());
    const int width = area.Width();
    const int height = area.Height();
    if (clip.IsEmpty() || width > kMaxRenderSide || height > kMaxRenderSide) return false;

    bool resized = false;
    if (m_frameSize.cx != width || m_frameSize.cy != height || !m_frame) {
        // The engine wants 64-byte aligned rows; it may also write into the
        // padding after each row, which is why it never draws into the
        // caller's bitmap directly.
        m_frameStride = (static_cast<std::size_t>(width) * 4 + 63) & ~std::size_t{63};
        m_frameStore.reset(new std::uint8_t[m_frameStride * static_cast<std::size_t>(height) + 64]);
        const auto address = reinterpret_cast<std::uintptr_t>(m_frameStore.get());
        m_frame = m_frameStore.get() + ((64 - address % 64) % 64);
        m_frameSize = {width, height};
        m_frameValid = false;
        resized = true;
    }

    const std::uint64_t flags = mpv_render_context_update(m_render);
    if ((flags & MPV_RENDER_UPDATE_FRAME) || resized || !m_frameValid) {
        int size[2] = {width, height};
        char format[] = "bgr0";
        std::size_t stride = m_frameStride;
        int block = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SW_SIZE, size},
            {MPV_RENDER_PARAM_SW_FORMAT, format},
            {MPV_RENDER_PARAM_SW_STRIDE, &stride},
            {MPV_RENDER_PARAM_SW_POINTER, m_frame},
            {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        m_frameValid = mpv_render_context_render(m_render, params) >= 0;
    }

    const bool shown = m_frameValid && m_videoShown;
    const int columns = clip.Width();
    for (int y = clip.top; y < clip.bottom; ++y) {
        std::uint32_t* out = target.Row(y) + clip.left;
        if (!shown) {
            std::fill(out, out + columns, 0xFF000000u);
            continue;
        }
        const std::uint8_t* row = m_frame + static_cast<std::size_t>(y - area.top) * m_frameStride +
                                  static_cast<std::size_t>(clip.left - area.left) * 4;
        CopyOpaque(out, row, columns);
    }
    return shown;
}

} // namespace media
