#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "audio/PacketWatch.h"
#include "resources/MiniControlPanelLayout.h"

namespace skin {
class Registry;
}
namespace ui {
class Desktop;
}

namespace app {

// The program's 300 ms heartbeat. The application owns it and runs it while
// the main window stands. On the TV side each beat follows the TV stream for
// the control panel's status strip and lets small TV's mini panel hide itself
// once the pointer has been away long enough; on the audio side it has the
// equalizer draw a new frame and then runs the beats of that side's windows.
// Which side is on, and whether small TV shows its panel, it reads from the
// registry's mode flags.
//
// It reaches what it drives through the targets it is given, each of which
// may find nothing (a window not made yet, or gone), and is told of the TV
// stream's events by calls, never by a shared value it would have to notice:
//     heartbeat.ChannelStarted(); // the status strip runs until...
//     heartbeat.StreamSettled();  // ...the stream settles
class Heartbeat {
public:
    static constexpr int kPeriodMs = 300;
    // The mini panel hides once the pointer has been away this long.
    static constexpr int kAutoHideSeconds = resources::minicontrolpanel::kAutoHideSeconds;

    struct Targets {
        // The TV player's received-packet count now; nothing without a player.
        std::function<std::optional<std::int64_t>()> tvPackets{};
        // One step of the control panel's media status strip.
        std::function<void()> stepTvStatus{};
        // Small TV: the mini panel hides when the pointer has been away from
        // it this many seconds.
        std::function<void(int seconds)> checkAutoHide{};
        // The equalizer draws a new frame.
        std::function<void()> drawEqualizerFrame{};
    };

    Heartbeat(ui::Desktop& desktop, const skin::Registry& registry, Targets targets);
    ~Heartbeat();
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    // Beats every kPeriodMs from now on; Start again while running changes nothing.
    void Start();
    void Stop();
    bool IsRunning() const { return m_timer != 0; }

    // --- The TV stream ------------------------------------------------------
    // A channel starts: its packets are counted afresh, and the status strip
    // runs on every beat until the stream settles.
    void ChannelStarted() { m_tv.Started(); }
    // Playing with data arriving, or the player stopped or ready.
    void StreamSettled() { m_tv.Settled(); }
    bool TvConnecting() const { return m_tv.Connecting(); }
    // The TV count as stored (PacketWatch::Stored).
    std::int64_t TvPacketCount() const { return m_tv.Packets().Stored(); }

    // --- The audio side -----------------------------------------------------
    // A beat of a window on the audio side (a stream watch of its own), run
    // after the equalizer's frame on every beat there. Returns the number
    // that removes it again.
    int AddAudioSideBeat(std::function<void()> beat);
    void RemoveAudioSideBeat(int id);

    // One beat, as the timer runs it.
    void Beat();

private:
    struct SideBeat {
        int id;
        std::function<void()> beat;
    };

    ui::Desktop& m_desktop;
    const skin::Registry& m_registry;
    Targets m_targets;
    audio::StreamWatch m_tv;
    std::vector<SideBeat> m_audioSide;
    int m_nextBeat = 1;
    int m_timer = 0;
};

} // namespace app
