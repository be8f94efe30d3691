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
#include "platform/media/Player.h"
#include "platform/media/PlayerLogic.h"

struct mpv_handle;
struct mpv_render_context;
struct mpv_event;

namespace media {

// The real player: one hosted libmpv engine (see Player for what it does).
// Nothing outside this folder sees the engine. The engine's events go through
// PlayerLogic, which decides what the owner hears; this class only turns the
// engine's events into the logic's plain ones and carries out the commands.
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
class MediaPlayer final : public Player {
public:
    // Makes a player, or returns null with a message for the user in `error`
    // when the engine cannot start (missing library pieces, no software video
    // output, a refused engine option).
    static std::unique_ptr<MediaPlayer> Create(Poster poster, const Options& options, std::string& error);

    ~MediaPlayer() override;
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    void Close() override;
    bool SetUrl(const std::string& url) override;

    std::int64_t ReceivedPackets() const override { return m_logic.ReceivedPackets(); }
    PlayState State() const override { return m_logic.State(); }

    // While the picture cannot be seen (PictureShown off: its page is out of
    // sight, its window minimised), every new frame is taken from the engine
    // without being drawn, right after the frame handler has been told of it,
    // so the engine keeps the stream's pace instead of waiting on a picture
    // nobody looks at; sound and the received count go on as before. The
    // handler may change that setting; the frame it was told of then follows
    // the new setting.
    std::int64_t DroppedFrames() const override { return m_logic.DroppedFrames(); }

    bool Render(gfx::Bitmap& target, const gfx::Rect& area) override;

    void MouseMove(int x, int y) override;
    void MouseButton(bool down) override;
    void MouseLeave() override;

protected:
    void ApplyUiMode() override;
    void ApplyStretchToFit() override;
    void ApplyVolume() override;
    void ApplyMute() override;

private:
    struct Shared;

    MediaPlayer(std::shared_ptr<Shared> shared, mpv_handle* handle, mpv_render_context* render);

    static void OnEngineWakeup(void* shared);
    static void OnRenderUpdate(void* shared);

    void DrainEvents();
    void HandleEvent(const mpv_event& event);

    void Emit(const PlayerNotices& notices);
    void EmitFrame();
    void SkipFrame();

    void Command(std::initializer_list<const char*> args, std::uint64_t reply = 0);
    void SetFlag(const char* name, bool value);
    void SetNumber(const char* name, double value);

    std::shared_ptr<Shared> m_shared;
    mpv_handle* m_handle = nullptr;
    mpv_render_context* m_render = nullptr;

    PlayerLogic m_logic;
    bool m_videoShown = false;

    // The picture as the engine last drew it, 64-byte aligned as it likes.
    std::unique_ptr<std::uint8_t[]> m_frameStore;
    std::uint8_t* m_frame = nullptr;
    std::size_t m_frameStride = 0;
    gfx::Size m_frameSize;
    bool m_frameValid = false;
};

// The program's players: each a libmpv engine of its own.
class MediaPlayerFactory final : public PlayerFactory {
public:
    std::unique_ptr<Player> Create(Player::Poster poster, const Player::Options& options,
                                   std::string& error) override
    {
        return MediaPlayer::Create(std::move(poster), options, error);
    }
};

} // namespace media
