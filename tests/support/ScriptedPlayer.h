#pragma once
// Players for application tests: each plays back a script of engine events on
// the desktop's clock, so a test that drives a manual clock sees a stream
// connect, settle, deliver data and end at the moments it chose, without a
// real engine and without waiting. The events go through the same
// media::PlayerLogic as the real player's, so what the windows hear (states,
// buffering, the received count) is what they would hear from it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Player.h"
#include "platform/media/PlayerLogic.h"
#include "platform/ui/Clock.h"

namespace ui {
class Desktop;
}

namespace support {

// What the engine does with one address, in time after it was handed over.
// Entry ids in the events count from the entry the address becomes (0 is that
// entry; a redirect's inserted entries follow it), and the load answer's
// request is filled in, so a script does not depend on what came before.
struct PlayerScript {
    struct Step {
        ui::Millis at = 0;
        media::EngineEvent event;
    };
    std::vector<Step> steps;
    // From this time on the stream delivers: the cache time grows with the
    // clock (25 packets a second) and a frame comes every 40 ms, until the
    // address is replaced or closed. Nothing: no data ever arrives.
    std::optional<ui::Millis> dataFrom;

    // A live stream: answered at once, open after `loadMs`, playing with data
    // from `playMs` on.
    static PlayerScript Plays(ui::Millis loadMs = 100, ui::Millis playMs = 300);
    // An address the engine answers and starts, then cannot open after `ms`.
    static PlayerScript Fails(ui::Millis ms = 200);
    // A server that never answers: started, never loaded, no data.
    static PlayerScript Hangs();
};

class ScriptedPlayers;

class ScriptedPlayer final : public media::Player {
public:
    ScriptedPlayer(ScriptedPlayers& owner, ui::Desktop& desktop, Poster poster);
    ~ScriptedPlayer() override;
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    void Close() override;
    bool SetUrl(const std::string& url) override;
    std::int64_t ReceivedPackets() const override { return m_logic.ReceivedPackets(); }
    PlayState State() const override { return m_logic.State(); }
    std::int64_t DroppedFrames() const override { return m_logic.DroppedFrames(); }
    // While data arrives, the area in a colour of the current frame (each
    // frame another), else black.
    bool Render(gfx::Bitmap& target, const gfx::Rect& area) override;
    void MouseMove(int x, int y) override;
    void MouseButton(bool down) override;
    void MouseLeave() override;

    // Every address handed over, refused ones too, in order.
    const std::vector<std::string>& Addresses() const { return m_addresses; }
    // Frames delivered so far, and how many of them came while the picture
    // could not be seen.
    std::int64_t Frames() const { return m_frames; }
    std::int64_t FramesUnseen() const { return m_framesUnseen; }
    // The last pointer position given, and whether the button is down.
    gfx::Point Pointer() const { return m_pointer; }
    bool ButtonDown() const { return m_buttonDown; }

private:
    struct Alive {
        ScriptedPlayer* player;
    };

    void Feed(const media::EngineEvent& event);
    void Emit(const media::PlayerNotices& notices);
    void RunDueSteps();
    void ScheduleNextStep();
    void StartData();
    void DataTick();
    void StopScript();
    ui::Millis Elapsed() const;

    ScriptedPlayers& m_owner;
    ui::Desktop& m_desktop;
    Poster m_poster;
    std::shared_ptr<Alive> m_alive;
    media::PlayerLogic m_logic;

    bool m_framePending = false;
    gfx::Point m_pointer{-1, -1};
    bool m_buttonDown = false;

    // The script of the current address and how far it has run.
    PlayerScript m_script;
    std::size_t m_nextStep = 0;
    ui::Millis m_openedAt = 0;
    std::uint64_t m_request = 0;
    std::int64_t m_entryBase = 0;
    std::int64_t m_nextEntryBase = 1;
    int m_stepTimer = 0;
    int m_dataTimer = 0;
    ui::Millis m_dataStart = 0;
    bool m_delivering = false;

    std::vector<std::string> m_addresses;
    std::int64_t m_frames = 0;
    std::int64_t m_framesUnseen = 0;
};

// The factory a test hands the program instead of the real engine's.
class ScriptedPlayers final : public media::PlayerFactory {
public:
    // Players run their scripts on this desktop's timers; it must be set
    // before the first player is made and outlive every player.
    void RunOn(ui::Desktop& desktop) { m_desktop = &desktop; }

    // The script of one address; addresses without a script of their own
    // get the fallback, a live stream that plays unless told otherwise.
    void Script(const std::string& url, PlayerScript script) { m_scripts[url] = std::move(script); }
    void SetFallback(PlayerScript script) { m_fallback = std::move(script); }
    const PlayerScript& ScriptFor(const std::string& url) const;

    // From now on no player can be made: Create fails with `error`.
    void Refuse(std::string error) { m_refusal = std::move(error); }

    std::unique_ptr<media::Player> Create(media::Player::Poster poster, const media::Player::Options& options,
                                          std::string& error) override;

    // The options every Create was given, in order.
    const std::vector<media::Player::Options>& OptionsGiven() const { return m_options; }

private:
    ui::Desktop* m_desktop = nullptr;
    std::map<std::string, PlayerScript> m_scripts;
    PlayerScript m_fallback = PlayerScript::Plays();
    std::optional<std::string> m_refusal;
    std::vector<media::Player::Options> m_options;
};

} // namespace support
