#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Geometry.h"
#include "platform/media/PlayState.h"
#include "platform/media/PlayerLogic.h"

namespace media {

// What a window holds of a hosted media player: it plays a stream address by
// itself, tells its play state and buffering through two events, counts the
// stream data it receives, and draws its video (with its transport bar in
// "full" mode) into an area of the caller's bitmap. The program's players are
// MediaPlayer (the real engine); tests script their own.
//
// Every member is called on the UI thread, and every handler is called there.
// Events arrive as posted tasks, never from inside a call to the player, so a
// handler may close, replace or destroy the player; none arrives after the
// player is destroyed, and none that belongs to media closed or replaced since.
class Player {
public:
    using Task = std::function<void()>;
    // Runs the tasks it is given, in order, on the UI thread; safe to call
    // from any thread.
    using Poster = std::function<void(Task)>;
    using PlayState = media::PlayState;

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

    virtual ~Player() = default;

    // Stops the current media. A player that had media reports Stopped.
    virtual void Close() = 0;
    // Replaces the current media with `url` and starts it; true when the address
    // was accepted. Whether it really plays is told later by the events: an
    // address that cannot be played ends in Ready. A refused address (see
    // StreamUrlPolicy) returns false and also reports Ready, so a caller waiting
    // for the stream to settle is released either way.
    virtual bool SetUrl(const std::string& url) = 0;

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
    // does: one packet for every 40 ms of media received from the source. It
    // never goes down during the player's life.
    virtual std::int64_t ReceivedPackets() const = 0;

    virtual PlayState State() const = 0;

    // PlayStateChange gets the new state; Buffering gets true when buffering
    // starts and false when it ends.
    void SetPlayStateHandler(std::function<void(PlayState)> handler) { m_onPlayState = std::move(handler); }
    void SetBufferingHandler(std::function<void(bool)> handler) { m_onBuffering = std::move(handler); }
    // Called when a new picture (video frame or transport-bar change) waits to
    // be drawn; the caller should Render soon. At most one notification is
    // pending at a time.
    void SetFrameHandler(std::function<void()> handler) { m_onFrame = std::move(handler); }

    // Whether the caller's picture can be seen at all (shown by default). While
    // it cannot, new frames are taken without being drawn, so the stream keeps
    // its pace; the next Render draws the newest frame.
    void SetPictureShown(bool shown) { m_pictureShown = shown; }
    bool PictureShown() const { return m_pictureShown; }
    // Frames thrown away because nobody took them in time, over the player's life.
    virtual std::int64_t DroppedFrames() const = 0;

    // Draws the current picture into `area` of `target` (clipped to the bitmap),
    // scaled to the area's size; pixels outside the area are never touched.
    // Returns false (and paints the area black) while there is no video.
    virtual bool Render(gfx::Bitmap& target, const gfx::Rect& area) = 0;

    // Mouse input for the transport bar, in coordinates of the area last given
    // to Render.
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseButton(bool down) = 0;
    virtual void MouseLeave() = 0;

protected:
    // A setting has changed; the engine under the player follows it.
    virtual void ApplyUiMode() {}
    virtual void ApplyStretchToFit() {}
    virtual void ApplyVolume() {}
    virtual void ApplyMute() {}

    // Tells the owner, through the handlers it set, what it is to hear.
    void Tell(const PlayerNotice& notice) const;
    bool HasFrameHandler() const { return static_cast<bool>(m_onFrame); }
    // The owner's frame handler; it may do anything, even destroy the player.
    void TellFrame() const;

private:
    std::function<void(PlayState)> m_onPlayState;
    std::function<void(bool)> m_onBuffering;
    std::function<void()> m_onFrame;
    std::string m_uiMode = "full";
    bool m_stretch = false;
    int m_volume = 100;
    bool m_mute = false;
    bool m_pictureShown = true;
};

// Where windows get their players. The program hands its windows the real
// engine's factory; a test hands them one of its own.
class PlayerFactory {
public:
    virtual ~PlayerFactory() = default;
    // Makes a player, or returns null with a message for the user in `error`
    // when none can be made.
    virtual std::unique_ptr<Player> Create(Player::Poster poster, const Player::Options& options,
                                           std::string& error) = 0;
};

} // namespace media
