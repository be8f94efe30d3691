#include "platform/media/PlayerLogic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

namespace media {
namespace {

// The received media time is turned into packets at this rate: about one
// packet per video frame, the size of the packets the tick was made for.
constexpr double kPacketsPerSecond = 25.0;
// The first reading of a stream counts from its start, but a live stream with
// an unknown start could claim hours; its first credit is capped.
constexpr double kMaxFirstCredit = 60.0;

std::optional<double> Finite(std::optional<double> seconds)
{
    if (seconds && !std::isfinite(*seconds)) return std::nullopt;
    return seconds;
}

} // namespace

PlayerNotices PlayerLogic::Close()
{
    const bool hadMedia = m_awaitingLoad || !m_entries.empty();
    const bool wasBuffering = m_buffering;
    ++m_generation;
    ForgetMedia();
    if (hadMedia) {
        if (wasBuffering) SetBuffering(false);
        m_state = PlayState::Undefined;
        EnterState(PlayState::Stopped);
    }
    return std::exchange(m_notices, {});
}

PlayerNotices PlayerLogic::Open(bool accepted)
{
    ++m_generation;
    ForgetMedia();
    m_buffering = false;
    m_state = PlayState::Undefined;
    if (!accepted) {
        EnterState(PlayState::Ready);
    } else {
        // The engine is told to play: it keeps a pause across files, and a
        // new address always plays.
        m_paused = false;
        m_awaitingLoad = true;
    }
    return std::exchange(m_notices, {});
}

PlayerNotices PlayerLogic::Handle(const EngineEvent& event)
{
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, engine::LoadAnswered>) {
                OnLoadAnswered(e);
            } else if constexpr (std::is_same_v<E, engine::FileStarted>) {
                OnFileStarted(e);
            } else if constexpr (std::is_same_v<E, engine::FileLoaded>) {
                if (m_playingEntry < 0) return;
                m_loaded = true;
                SetBuffering(true);
                EnterState(PlayState::Buffering);
            } else if constexpr (std::is_same_v<E, engine::PlaybackRestarted>) {
                if (m_playingEntry < 0 || !m_loaded) return;
                m_started = true;
                if (!m_pausedForCache) {
                    SetBuffering(false);
                    EnterState(m_paused ? PlayState::Paused : PlayState::Playing);
                }
            } else if constexpr (std::is_same_v<E, engine::Seeked>) {
                // A jump is not data arriving: the next reading starts a new base.
                m_haveCacheTime = false;
                m_creditFirstReading = false;
            } else if constexpr (std::is_same_v<E, engine::FileEnded>) {
                OnFileEnded(e);
            } else if constexpr (std::is_same_v<E, engine::PausedForCache>) {
                OnPausedForCache(e.on);
            } else if constexpr (std::is_same_v<E, engine::Paused>) {
                OnPaused(e.on);
            } else if constexpr (std::is_same_v<E, engine::StartTime>) {
                const std::optional<double> start = Finite(e.seconds);
                m_haveStartTime = start.has_value();
                if (start) m_startTime = *start;
            } else if constexpr (std::is_same_v<E, engine::CacheTime>) {
                OnCacheTime(Finite(e.seconds));
            } else if constexpr (std::is_same_v<E, engine::FramesDropped>) {
                OnFramesDropped(e.count);
            } else if constexpr (std::is_same_v<E, engine::Shutdown>) {
                OnShutdown();
            }
        },
        event);
    return std::exchange(m_notices, {});
}

void PlayerLogic::OnLoadAnswered(const engine::LoadAnswered& answer)
{
    // Answers to loads of media since closed or replaced are not ours.
    if (!m_awaitingLoad || answer.request != m_generation) return;
    m_awaitingLoad = false;
    if (!answer.ok) {
        SetBuffering(false);
        EnterState(PlayState::Ready);
        return;
    }
    if (answer.entry)
        m_entries.push_back({*answer.entry, *answer.entry});
    else
        m_entries.push_back({0, INT64_MAX}); // an engine that does not say: any entry is ours
}

void PlayerLogic::OnFileStarted(const engine::FileStarted& start)
{
    if (start.entry < 0 || !OwnsEntry(start.entry)) {
        m_playingEntry = -1;
        return;
    }
    m_playingEntry = start.entry;
    m_loaded = false;
    m_started = false;
    m_haveCacheTime = false;
    m_haveStartTime = false;
    m_creditFirstReading = true;
    EnterState(PlayState::Transitioning);
}

void PlayerLogic::OnFileEnded(const engine::FileEnded& end)
{
    const std::int64_t entry = end.entry;
    if (!OwnsEntry(entry)) return;
    // Take the entry out of its range, splitting the range around it.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        EntryRange& r = m_entries[i];
        if (entry < r.first || entry > r.last) continue;
        const EntryRange after{entry + 1, r.last};
        r.last = entry - 1;
        if (r.first > r.last) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        if (after.first <= after.last) m_entries.push_back(after);
        break;
    }
    if (entry == m_playingEntry) {
        m_playingEntry = -1;
        m_loaded = false;
        m_started = false;
        m_haveCacheTime = false;
    }
    // A playlist opened as the stream: its entries are the media now.
    if (end.reason == EndReason::Redirect && end.insertCount > 0 && end.insertId >= 0 &&
        end.insertId <= INT64_MAX - end.insertCount) {
        m_entries.push_back({end.insertId, end.insertId + end.insertCount - 1});
        return;
    }
    const bool last = m_entries.empty();
    if (end.reason == EndReason::Eof) {
        if (last) SetBuffering(false);
        EnterState(PlayState::MediaEnded);
        if (last) EnterState(PlayState::Stopped);
    } else if (last) {
        SetBuffering(false);
        EnterState(end.reason == EndReason::Error || end.reason == EndReason::Redirect ? PlayState::Ready
                                                                                       : PlayState::Stopped);
    }
}

void PlayerLogic::OnPausedForCache(bool on)
{
    m_pausedForCache = on;
    if (m_playingEntry < 0 || !m_started) return;
    SetBuffering(on);
    EnterState(on ? PlayState::Buffering : (m_paused ? PlayState::Paused : PlayState::Playing));
}

void PlayerLogic::OnPaused(bool on)
{
    m_paused = on;
    if (m_playingEntry >= 0 && m_started && !m_buffering) EnterState(on ? PlayState::Paused : PlayState::Playing);
}

void PlayerLogic::OnCacheTime(std::optional<double> seconds)
{
    if (!seconds || m_playingEntry < 0 || !m_loaded) {
        m_haveCacheTime = false;
        return;
    }
    double credit = 0.0;
    if (m_haveCacheTime) {
        // Timestamps that jump back (a live stream restarting its clock) only
        // move the base.
        if (*seconds > m_lastCacheTime) credit = *seconds - m_lastCacheTime;
    } else if (m_creditFirstReading) {
        // What arrived before the first reading counts from the stream's start.
        const double start = m_haveStartTime ? m_startTime : 0.0;
        credit = std::clamp(*seconds - start, 0.0, kMaxFirstCredit);
        m_creditFirstReading = false;
    }
    m_lastCacheTime = *seconds;
    m_haveCacheTime = true;
    m_receivedSeconds += credit;
    m_packets = static_cast<std::int64_t>(m_receivedSeconds * kPacketsPerSecond);
}

// The engine counts per video and has no count between them; ours goes on
// across them.
void PlayerLogic::OnFramesDropped(std::int64_t count)
{
    if (count > m_engineDropped) m_droppedFrames += count - m_engineDropped;
    m_engineDropped = count;
}

void PlayerLogic::OnShutdown()
{
    if (m_entries.empty() && !m_awaitingLoad) return;
    ForgetMedia();
    SetBuffering(false);
    EnterState(PlayState::Stopped);
}

bool PlayerLogic::OwnsEntry(std::int64_t entry) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const EntryRange& r) { return entry >= r.first && entry <= r.last; });
}

void PlayerLogic::ForgetMedia()
{
    m_awaitingLoad = false;
    m_entries.clear();
    m_playingEntry = -1;
    m_loaded = false;
    m_started = false;
    m_pausedForCache = false;
    m_haveCacheTime = false;
    m_creditFirstReading = false;
}

void PlayerLogic::EnterState(PlayState state)
{
    if (state == m_state) return;
    m_state = state;
    m_notices.push_back(PlayerNotice::StateOf(state));
}

void PlayerLogic::SetBuffering(bool on)
{
    if (on == m_buffering) return;
    m_buffering = on;
    m_notices.push_back(PlayerNotice::BufferingOf(on));
}

} // namespace media
