/*
 * Fires Beat every kPeriodMs from a desktop timer, and the registry's flags pick the work: the
 * audio side draws an equalizer frame and then the side beats, otherwise the TV stream watch steps
 * and small TV's panel may auto-hide.
 */
#include "app/Heartbeat.h"

#include <algorithm>

#include "platform/ui/Desktop.h"
#include "skin/Registry.h"

namespace app {

Heartbeat::Heartbeat(ui::Desktop& desktop, const skin::Registry& registry, Targets targets)
    : m_desktop(desktop), m_registry(registry), m_targets(std::move(targets)),
      m_tv(audio::StreamWatch::Steps::OnAnyData, {.packets = m_targets.tvPackets, .step = m_targets.stepTvStatus})
{
}

Heartbeat::~Heartbeat() { Stop(); }

void Heartbeat::Start()
{
    // A nonzero id means running, so a second Start makes no second timer.
    if (m_timer) return;
    m_timer = m_desktop.StartTimer(kPeriodMs, [this] { Beat(); });
}

void Heartbeat::Stop()
{
    m_desktop.StopTimer(m_timer);
    m_timer = 0;
}

int Heartbeat::AddAudioSideBeat(std::function<void()> beat)
{
    // Ids start at 1 and only grow, so removing an old id never removes a newer beat.
    const int id = m_nextBeat++;
    m_audioSide.push_back({id, std::move(beat)});
    return id;
}

void Heartbeat::RemoveAudioSideBeat(int id)
{
    std::erase_if(m_audioSide, [id](const SideBeat& b) { return b.id == id; });
}

void Heartbeat::Beat()
{
    const skin::Registry& r = m_registry;
    if (r.audioSide) {
        if (m_targets.drawEqualizerFrame) m_targets.drawEqualizerFrame();
        // A beat may add or remove beats; those it removes are not run.
        const std::vector<SideBeat> beats = m_audioSide;
        // Beats added during this loop are not in the copy, so they first run on the next beat.
        for (const SideBeat& b : beats)
            if (std::any_of(m_audioSide.begin(), m_audioSide.end(), [&b](const SideBeat& x) { return x.id == b.id; }))
                b.beat();
        return;
    }
    m_tv.Beat();
    if (r.smallTv && !r.miniPanelHidden && !r.escapePass && m_targets.checkAutoHide)
        m_targets.checkAutoHide(kAutoHideSeconds);
}

} // namespace app
