/*
 * Plays back, for each address a test player is given, a script of engine events on the desktop's
 * clock, so a manual clock decides when each event happens. SetUrl takes the address's script from
 * the owning factory and ScheduleNextStep arms a timer (or posts a task) for the next due time.
 * RunDueSteps feeds every due step through Feed, which rebases entry ids and the request before
 * PlayerLogic sees them. Emit posts each resulting notice as its own task. Once data is due, a 40
 * ms timer drives DataTick. StopScript cancels all of this, and the shared Alive pointer and
 * generation checks drop tasks that outlive their player or address.
 */
#include "support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>
#include <utility>

#include "platform/media/StreamUrlPolicy.h"
#include "platform/ui/Desktop.h"

namespace support {

namespace {
// One frame and 40 ms of media, as a stream at 25 frames a second delivers.
constexpr int kFrameMs = 40;
// Read-ahead the engine has the moment data flows.
constexpr double kFirstReadSeconds = 1.0;
// Entry ids given to one address and its redirects.
constexpr std::int64_t kEntriesPerAddress = 1000;
} // namespace

// With the defaults the load is answered and the file started at 0, it is loaded at 100 ms, and
// playback restarts and data begins at 300 ms.
PlayerScript PlayerScript::Plays(ui::Millis loadMs, ui::Millis playMs)
{
    return {.steps = {{0, media::engine::LoadAnswered{0, true, 0}},
                      {0, media::engine::FileStarted{0}},
                      {loadMs, media::engine::FileLoaded{}},
                      {playMs, media::engine::PlaybackRestarted{}}},
            .dataFrom = playMs};
}

// No data ever flows; the only thing after the start is an error end at `ms`.
PlayerScript PlayerScript::Fails(ui::Millis ms)
{
    return {.steps = {{0, media::engine::LoadAnswered{0, true, 0}},
                      {0, media::engine::FileStarted{0}},
                      {ms, media::engine::FileEnded{0, media::EndReason::Error, -1, 0}}},
            .dataFrom = std::nullopt};
}

// Once the two steps at 0 have run, ScheduleNextStep finds no step and no data time, so nothing
// further is ever scheduled.
PlayerScript PlayerScript::Hangs()
{
    return {.steps = {{0, media::engine::LoadAnswered{0, true, 0}}, {0, media::engine::FileStarted{0}}},
            .dataFrom = std::nullopt};
}

// ---- the factory --------------------------------------------------------------

const PlayerScript& ScriptedPlayers::ScriptFor(const std::string& url) const
{
    // Only an exact string match picks a script of its own; any other address gets the fallback.
    const auto it = m_scripts.find(url);
    return it == m_scripts.end() ? m_fallback : it->second;
}

std::unique_ptr<media::Player> ScriptedPlayers::Create(media::Player::Poster poster,
                                                       const media::Player::Options& options, std::string& error)
{
    error.clear();
    // Options are recorded before any check, so refused calls show up in OptionsGiven too.
    m_options.push_back(options);
    if (m_refusal) {
        error = *m_refusal;
        return nullptr;
    }
    if (!poster) {
        error = "The media player needs a way to reach the user interface thread.";
        return nullptr;
    }
    // A test that forgot RunOn: loud, not a player that never plays.
    if (!m_desktop) {
        error = "Scripted players were given no desktop to run on.";
        ADD_FAILURE() << error;
        return nullptr;
    }
    return std::make_unique<ScriptedPlayer>(*this, *m_desktop, std::move(poster));
}

// ---- the player ---------------------------------------------------------------

ScriptedPlayer::ScriptedPlayer(ScriptedPlayers& owner, ui::Desktop& desktop, Poster poster)
    : m_owner(owner), m_desktop(desktop), m_poster(std::move(poster)), m_alive(std::make_shared<Alive>(Alive{this}))
{
}

ScriptedPlayer::~ScriptedPlayer()
{
    StopScript();
    m_alive->player = nullptr;
}

void ScriptedPlayer::Close()
{
    StopScript();
    Emit(m_logic.Close());
}

bool ScriptedPlayer::SetUrl(const std::string& url)
{
    // Recorded before the policy check, which is why refused addresses appear in Addresses.
    m_addresses.push_back(url);
    // Stopped before Open so the previous address's timers and posted steps cannot feed the new
    // one.
    StopScript();
    const bool accepted = media::StreamUrlPolicy::Accepts(url) && url.find('\0') == std::string::npos;
    Emit(m_logic.Open(accepted));
    if (!accepted) return false;
    m_request = m_logic.Generation();
    // Each accepted address gets its own block of 1000 entry ids, starting at 1: the first address
    // is based at 1 and the second at 1001.
    m_entryBase = m_nextEntryBase;
    m_nextEntryBase += kEntriesPerAddress;
    m_script = m_owner.ScriptFor(url);
    m_nextStep = 0;
    // Every step time and dataFrom is measured from this moment.
    m_openedAt = m_desktop.GetClock().Now();
    ScheduleNextStep();
    return true;
}

void ScriptedPlayer::MouseMove(int x, int y) { m_pointer = {x, y}; }

void ScriptedPlayer::MouseButton(bool down) { m_buttonDown = down; }

void ScriptedPlayer::MouseLeave() { m_pointer = {-1, -1}; }

bool ScriptedPlayer::Render(gfx::Bitmap& target, const gfx::Rect& area)
{
    const gfx::Rect clip = area.Intersect(target.Bounds());
    const bool shown = m_delivering && m_frames > 0;
    // The colour changes with each frame: at frame 3, 3*53 % 200 = 159, giving red 199.
    const gfx::Colour colour =
        shown ? gfx::Rgb(40 + static_cast<int>(m_frames * 53 % 200), 90, 160) : gfx::Rgb(0, 0, 0);
    for (int y = clip.top; y < clip.bottom; ++y)
        std::fill(target.Row(y) + clip.left, target.Row(y) + clip.right, gfx::Bitmap::ToPixel(colour));
    return shown;
}

ui::Millis ScriptedPlayer::Elapsed() const { return m_desktop.GetClock().Now() - m_openedAt; }

// The script speaks of entries relative to the address's own; the logic hears
// the ids an engine would give.
void ScriptedPlayer::Feed(const media::EngineEvent& scripted)
{
    // Copied so the script's own events keep their relative ids for the next run.
    media::EngineEvent event = scripted;
    std::visit(
        [this](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, media::engine::LoadAnswered>) {
                e.request = m_request;
                if (e.entry) *e.entry += m_entryBase;
            } else if constexpr (std::is_same_v<E, media::engine::FileStarted>) {
                // A negative entry is left alone, while FileEnded's entry is always rebased; with
                // base 1001, entry 0 becomes 1001.
                if (e.entry >= 0) e.entry += m_entryBase;
            } else if constexpr (std::is_same_v<E, media::engine::FileEnded>) {
                e.entry += m_entryBase;
                if (e.insertId >= 0) e.insertId += m_entryBase;
            }
        },
        event);
    Emit(m_logic.Handle(event));
}

// As the real player does: every notice is a task of its own, dropped when
// the media it belongs to is gone by the time it runs.
void ScriptedPlayer::Emit(const media::PlayerNotices& notices)
{
    for (const media::PlayerNotice& notice : notices) {
        // The generation is captured at posting, so a notice is dropped if another Open or Close
        // changed it, or the player died, before the task runs.
        m_poster([alive = m_alive, generation = m_logic.Generation(), notice] {
            ScriptedPlayer* p = alive->player;
            if (p && p->m_logic.Generation() == generation) p->Tell(notice);
        });
    }
}

void ScriptedPlayer::RunDueSteps()
{
    const ui::Millis now = Elapsed();
    // Every step whose time has passed runs in order in one call, so a timer that fires late still
    // catches up.
    while (m_nextStep < m_script.steps.size() && m_script.steps[m_nextStep].at <= now)
        Feed(m_script.steps[m_nextStep++].event);
    if (m_script.dataFrom && !m_delivering && *m_script.dataFrom <= now) StartData();
    ScheduleNextStep();
}

void ScriptedPlayer::ScheduleNextStep()
{
    std::optional<ui::Millis> next;
    if (m_nextStep < m_script.steps.size()) next = m_script.steps[m_nextStep].at;
    // The earlier of the next step and the data start, the latter only until data flows: with the
    // steps used up and dataFrom 300, next is 300.
    if (m_script.dataFrom && !m_delivering) next = std::min(next.value_or(*m_script.dataFrom), *m_script.dataFrom);
    if (!next) return;
    const ui::Millis delay = *next - Elapsed();
    if (delay <= 0) {
        // Due now: still never inside the caller's own call, as an engine's
        // events never are.
        m_poster([alive = m_alive, request = m_request] {
            ScriptedPlayer* p = alive->player;
            // The request check drops the task after SetUrl or StopScript; a timer already armed
            // means another run is pending.
            if (p && p->m_request == request && p->m_stepTimer == 0) p->RunDueSteps();
        });
        return;
    }
    m_stepTimer = m_desktop.StartTimer(static_cast<int>(delay), [this] {
        // Stopped at once so the repeating desktop timer acts as a one-shot; the `this` capture
        // relies on StopScript in the destructor killing it.
        m_desktop.StopTimer(m_stepTimer);
        m_stepTimer = 0;
        RunDueSteps();
    });
}

void ScriptedPlayer::StartData()
{
    m_delivering = true;
    m_dataStart = m_desktop.GetClock().Now();
    // The first frame comes at once; later ones come every 40 ms.
    DataTick();
    m_dataTimer = m_desktop.StartTimer(kFrameMs, [this] { DataTick(); });
}

void ScriptedPlayer::DataTick()
{
    // The read-ahead starts at 1 second and grows with the clock: 400 ms after data started it is
    // 1.4.
    Feed(media::engine::CacheTime{kFirstReadSeconds +
                                  static_cast<double>(m_desktop.GetClock().Now() - m_dataStart) / 1000.0});
    ++m_frames;
    if (!PictureShown()) ++m_framesUnseen;
    // At most one frame notice is pending at a time, and none is posted without a frame handler.
    if (!HasFrameHandler() || m_framePending) return;
    m_framePending = true;
    m_poster([alive = m_alive] {
        ScriptedPlayer* p = alive->player;
        if (!p) return;
        p->m_framePending = false;
        p->TellFrame();
    });
}

void ScriptedPlayer::StopScript()
{
    if (m_stepTimer) m_desktop.StopTimer(m_stepTimer);
    if (m_dataTimer) m_desktop.StopTimer(m_dataTimer);
    m_stepTimer = 0;
    m_dataTimer = 0;
    m_delivering = false;
    // An empty script has no dataFrom, so nothing restarts data until the next SetUrl.
    m_script = {};
    m_nextStep = 0;
    // A step already posted for this address must not run for the next one.
    m_request = 0;
}

} // namespace support
