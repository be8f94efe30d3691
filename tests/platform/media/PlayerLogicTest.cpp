// What a player's owner hears for scripts of engine events: the table runs
// each script through the logic alone, the way the real engine's events reach
// it, and compares every notice, the state and the received count.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/PlayerLogic.h"

using media::EndReason;
using media::PlayState;
namespace engine = media::engine;

namespace {

// One step of a script: a command of the owner, or an engine event.
struct Step {
    // A None step only feeds its event to Handle; OpenRefused is run as Open(false).
    enum class Command { None, Open, OpenRefused, Close };
    Command command = Command::None;
    // This is read only when command is None; command steps leave it value-initialised.
    media::EngineEvent event{};
};

// These builders keep the table short: each command step carries an empty event, and each event
// step carries the None command.
Step Open() { return {Step::Command::Open, {}}; }
Step OpenRefused() { return {Step::Command::OpenRefused, {}}; }
Step Close() { return {Step::Command::Close, {}}; }
Step E(media::EngineEvent event) { return {Step::Command::None, event}; }
// The expected results rely on the n-th Open of a logic issuing load request n. Answer(1, …)
// therefore answers the first Open and is stale after a second Open. The true flag marks an
// accepted load.
Step Answer(std::uint64_t request, std::int64_t entry) { return E(engine::LoadAnswered{request, true, entry}); }
Step Started(std::int64_t entry) { return E(engine::FileStarted{entry}); }
// The last two fields are the first entry and the number of entries a redirect hands on, as the
// redirect cases fill them; -1 and 0 give none for an ordinary end.
Step Ended(std::int64_t entry, EndReason reason) { return E(engine::FileEnded{entry, reason, -1, 0}); }
// This is a reading of the engine's cache time in seconds; the packet counts in the table credit
// 25 per second of growth.
Step Cache(double seconds) { return E(engine::CacheTime{seconds}); }

// Open with request 1 answered as entry 1, started, loaded and playing.
std::vector<Step> PlayingEntryOne(std::vector<Step> more = {})
{
    // Answer(1, 1) pairs the first Open's request with entry 1, so the later events for entry 1
    // count as ours.
    std::vector<Step> steps = {Open(), Answer(1, 1), Started(1), E(engine::FileLoaded{}),
                               E(engine::PlaybackRestarted{})};
    // Extra steps run after playback is already under way.
    steps.insert(steps.end(), more.begin(), more.end());
    return steps;
}
// What the owner hears for PlayingEntryOne.
const std::vector<std::string> kStartHeard = {"Transitioning", "buffering on", "Buffering", "buffering off",
                                              "Playing"};

// Joins two expected notice lists; first is taken by value so it can be extended and returned.
std::vector<std::string> Heard(std::vector<std::string> first, const std::vector<std::string>& then)
{
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Buffering notices become "buffering on" or "buffering off", and every other notice becomes its
// state's name, so one string list checks both kinds and their relative order.
std::string Describe(const media::PlayerNotice& n)
{
    if (n.kind == media::PlayerNotice::Kind::Buffering) return n.buffering ? "buffering on" : "buffering off";
    return media::PlayStateName(n.state);
}

// A fresh Result per case keeps state, notices and counts from leaking between scripts.
struct Result {
    std::vector<std::string> heard;
    media::PlayerLogic logic;
};

// Every step is one call on the logic, and its notices are appended in the order returned. The
// expected lists therefore check order across calls as well as within one.
void RunScript(const std::vector<Step>& steps, Result& r)
{
    for (const Step& s : steps) {
        // Each step starts with empty notices, so a step that yields nothing adds nothing.
        media::PlayerNotices notices;
        switch (s.command) {
        case Step::Command::Open: notices = r.logic.Open(true); break;
        case Step::Command::OpenRefused: notices = r.logic.Open(false); break;
        case Step::Command::Close: notices = r.logic.Close(); break;
        case Step::Command::None: notices = r.logic.Handle(s.event); break;
        }
        for (const media::PlayerNotice& n : notices) r.heard.push_back(Describe(n));
    }
}

// packets defaults to 0, so a case that leaves it out expects nothing counted.
struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> heard;
    PlayState state;
    std::int64_t packets = 0;
};

} // namespace

TEST(PlayerLogic, ScriptsOfEngineEventsGiveTheStatesBufferingAndCountsTheOwnerHears)
{
    // NaN and infinity are fed as cache readings to check that they break the base the way an
    // unknown reading does.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Packet counts are seconds of credited cache time times 25. In the normal start, Cache(4.0)
    // before FileLoaded counts nothing; StartTime 1.0 makes the first reading 3.0 credit 3 - 1 =
    // 2, and Cache(4.0) adds 1, giving 75. With no start known, the first reading counts from zero
    // but at most 60, so 5000 then 5001 give 61. After a jump back, a Seeked or a bad reading, the
    // next reading only sets a base: readings 10, 11, 3, 4 after start 8 give 2 + 1 + 1.
    const Case cases[] = {
        {"nothing happened", {}, {}, PlayState::Undefined},
        {"normal start: the data before the first reading counts from the stream's start",
         {Open(), Answer(1, 1), Started(1), Cache(4.0), E(engine::FileLoaded{}), E(engine::StartTime{1.0}),
          Cache(3.0), E(engine::PlaybackRestarted{}), Cache(4.0)},
         kStartHeard,
         PlayState::Playing,
         (2 + 1) * 25},
        {"a start of an entry the engine gave nobody is not ours",
         {Open(), Answer(1, 1), Started(7), E(engine::FileLoaded{}), E(engine::PlaybackRestarted{}), Cache(2.0)},
         {},
         PlayState::Undefined},
        {"an engine that names no entry: every entry is ours",
         {Open(), E(engine::LoadAnswered{1, true, std::nullopt}), Started(42), E(engine::FileLoaded{}),
          E(engine::PlaybackRestarted{})},
         kStartHeard,
         PlayState::Playing},
        {"a stale end of the previous entry after the new start is ignored",
         PlayingEntryOne({Open(), Answer(2, 2), Started(2), Ended(1, EndReason::Stop), E(engine::FileLoaded{}),
                          E(engine::PlaybackRestarted{})}),
         Heard(kStartHeard, kStartHeard),
         PlayState::Playing},
        {"a stale answer to the load before is ignored, so its entry stays foreign",
         {Open(), Open(), Answer(1, 1), Started(1), E(engine::FileLoaded{}), Answer(2, 2), Started(2)},
         {"Transitioning"},
         PlayState::Transitioning},
        {"a playlist redirect: its entries are the media, played to the end of the last",
         {Open(), Answer(1, 5), Started(5), E(engine::FileLoaded{}), E(engine::FileEnded{5, EndReason::Redirect, 6, 2}),
          Started(6), E(engine::FileLoaded{}), E(engine::PlaybackRestarted{}), Ended(6, EndReason::Eof), Started(7),
          E(engine::FileLoaded{}), E(engine::PlaybackRestarted{}), Ended(7, EndReason::Eof)},
         {"Transitioning", "buffering on", "Buffering", "Transitioning", "Buffering", "buffering off", "Playing",
          "MediaEnded", "Transitioning", "buffering on", "Buffering", "buffering off", "Playing", "MediaEnded",
          "Stopped"},
         PlayState::Stopped},
        {"a redirect to an empty playlist leaves nothing to play",
         {Open(), Answer(1, 5), Started(5), E(engine::FileLoaded{}), E(engine::FileEnded{5, EndReason::Redirect, 6, 0})},
         {"Transitioning", "buffering on", "Buffering", "buffering off", "Ready"},
         PlayState::Ready},
        {"a redirect whose entries would run past the last id is an end",
         {Open(), Answer(1, 5), Started(5),
          E(engine::FileEnded{5, EndReason::Redirect, std::numeric_limits<std::int64_t>::max(), 2})},
         {"Transitioning", "Ready"},
         PlayState::Ready},
        {"shutdown during a load",
         {Open(), E(engine::Shutdown{})},
         {"Stopped"},
         PlayState::Stopped},
        {"shutdown while buffering ends the buffering",
         {Open(), Answer(1, 1), Started(1), E(engine::FileLoaded{}), E(engine::Shutdown{}), Started(1)},
         {"Transitioning", "buffering on", "Buffering", "buffering off", "Stopped"},
         PlayState::Stopped},
        {"shutdown without media says nothing",
         {E(engine::Shutdown{})},
         {},
         PlayState::Undefined},
        {"a cache time that jumps back only moves the base",
         PlayingEntryOne({E(engine::StartTime{8.0}), Cache(10.0), Cache(11.0), Cache(3.0), Cache(4.0)}),
         kStartHeard,
         PlayState::Playing,
         (2 + 1 + 1) * 25},
        {"the first reading of a stream with no known start is capped at a minute",
         PlayingEntryOne({Cache(5000.0), Cache(5001.0)}),
         kStartHeard,
         PlayState::Playing,
         (60 + 1) * 25},
        {"a jump is not data: the reading after it starts a new base",
         PlayingEntryOne({Cache(2.0), E(engine::Seeked{}), Cache(30.0), Cache(31.0)}),
         kStartHeard,
         PlayState::Playing,
         (2 + 1) * 25},
        {"an unknown, NaN or infinite reading starts a new base without credit",
         PlayingEntryOne({Cache(2.0), E(engine::CacheTime{std::nullopt}), Cache(9.0), Cache(nan), Cache(inf),
                          Cache(20.0), Cache(21.0)}),
         kStartHeard,
         PlayState::Playing,
         (2 + 1) * 25},
        {"a reading before the entry is loaded counts nothing",
         {Open(), Answer(1, 1), Started(1), Cache(9.0)},
         {"Transitioning"},
         PlayState::Transitioning},
        {"the count goes on across channels and never goes down",
         PlayingEntryOne({Cache(2.0), Open(), Answer(2, 2), Started(2), E(engine::FileLoaded{}), Cache(1.0)}),
         Heard(kStartHeard, {"Transitioning", "buffering on", "Buffering"}),
         PlayState::Buffering,
         (2 + 1) * 25},
        {"waiting for the cache while playing is buffering",
         PlayingEntryOne({E(engine::PausedForCache{true}), E(engine::PausedForCache{false})}),
         Heard(kStartHeard, {"buffering on", "Buffering", "buffering off", "Playing"}),
         PlayState::Playing},
        {"a restart while the cache is still filling waits for it",
         {Open(), Answer(1, 1), Started(1), E(engine::FileLoaded{}), E(engine::PausedForCache{true}),
          E(engine::PlaybackRestarted{}), E(engine::PausedForCache{false})},
         {"Transitioning", "buffering on", "Buffering", "buffering off", "Playing"},
         PlayState::Playing},
        {"pause and play; a pause while buffering shows when the buffering ends",
         PlayingEntryOne({E(engine::Paused{true}), E(engine::Paused{false}), E(engine::PausedForCache{true}),
                          E(engine::Paused{true}), E(engine::PausedForCache{false})}),
         Heard(kStartHeard, {"Paused", "Playing", "buffering on", "Buffering", "buffering off", "Paused"}),
         PlayState::Paused},
        {"a new address plays even if the engine was paused",
         PlayingEntryOne({E(engine::Paused{true}), Open(), Answer(2, 2), Started(2), E(engine::FileLoaded{}),
                          E(engine::PlaybackRestarted{})}),
         Heard(kStartHeard, Heard({"Paused"}, kStartHeard)),
         PlayState::Playing},
        {"the end of the stream", PlayingEntryOne({Ended(1, EndReason::Eof)}),
         Heard(kStartHeard, {"MediaEnded", "Stopped"}), PlayState::Stopped},
        {"an address that breaks off while buffering is ready for the next",
         {Open(), Answer(1, 1), Started(1), E(engine::FileLoaded{}), Ended(1, EndReason::Error)},
         {"Transitioning", "buffering on", "Buffering", "buffering off", "Ready"},
         PlayState::Ready},
        {"an address the engine will not load", {Open(), E(engine::LoadAnswered{1, false, std::nullopt})}, {"Ready"},
         PlayState::Ready},
        {"a refused address is ready at once", {OpenRefused()}, {"Ready"}, PlayState::Ready},
        {"a refused address after a playing one", PlayingEntryOne({OpenRefused()}), Heard(kStartHeard, {"Ready"}),
         PlayState::Ready},
        {"close while buffering", {Open(), Answer(1, 1), Started(1), E(engine::FileLoaded{}), Close()},
         {"Transitioning", "buffering on", "Buffering", "buffering off", "Stopped"}, PlayState::Stopped},
        {"close during a load", {Open(), Close()}, {"Stopped"}, PlayState::Stopped},
        {"close with no media says nothing", {Close(), Close()}, {}, PlayState::Undefined},
        {"the engine stopping the entry it plays", PlayingEntryOne({Ended(1, EndReason::Stop)}),
         Heard(kStartHeard, {"Stopped"}), PlayState::Stopped},
        {"events of a closed stream are not heard",
         PlayingEntryOne({Close(), E(engine::PausedForCache{true}), Ended(1, EndReason::Eof), Cache(50.0)}),
         Heard(kStartHeard, {"Stopped"}), PlayState::Stopped},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case's description to any failure inside this iteration.
        SCOPED_TRACE(c.what);
        // Each case runs on its own logic with nothing heard yet.
        Result r;
        RunScript(c.steps, r);
        EXPECT_EQ(r.heard, c.heard);
        // The state's name is added to the failure message.
        EXPECT_EQ(r.logic.State(), c.state) << media::PlayStateName(r.logic.State());
        // Cases that give no count expect zero here.
        EXPECT_EQ(r.logic.ReceivedPackets(), c.packets);
    }
}

// Each Open and Close starts a generation; the owner drops notices of one
// that is gone, so the number must change on every command and only then.
TEST(PlayerLogic, EveryOpenAndCloseStartsANewGenerationAndEventsKeepIt)
{
    // A fresh logic's generation is the first baseline.
    media::PlayerLogic logic;
    std::uint64_t before = logic.Generation();
    // The script covers engine events, a Close of playing media, an accepted Open, a refused Open
    // and a Close with nothing open.
    for (const Step& s : PlayingEntryOne({Close(), Open(), OpenRefused(), Close()})) {
        // Events, including the start and load notices of the current entry, must leave the
        // generation unchanged.
        if (s.command == Step::Command::None) {
            logic.Handle(s.event);
            EXPECT_EQ(logic.Generation(), before);
        } else {
            // Any rise passes; a command that keeps the number fails.
            if (s.command == Step::Command::Close) logic.Close();
            else logic.Open(s.command == Step::Command::Open);
            EXPECT_GT(logic.Generation(), before);
        }
        // Moving the baseline makes each step compare with the one just before it.
        before = logic.Generation();
    }
}

// The engine counts dropped frames per video; the player's count goes on.
TEST(PlayerLogic, DroppedFramesAddUpAcrossVideos)
{
    // The expected totals treat a count below the previous one as a new video's, added whole, and
    // a rise as more drops of the same video. So 3, 5, 0, 2 gives 5 + 2 = 7, 4, 4, 4 stays 4, and
    // 5, 0, 0, 3 gives 5 + 3 = 8.
    const struct {
        std::vector<std::int64_t> engineCounts;
        std::int64_t total;
    } cases[] = {
        {{}, 0},
        {{3, 5}, 5},
        {{3, 5, 0, 2}, 7},
        {{4, 4, 4}, 4},
        {{5, 0, 0, 3}, 8},
    };
    for (const auto& c : cases) {
        // A fresh logic per case starts the total at 0, as the empty case checks.
        media::PlayerLogic logic;
        for (std::int64_t n : c.engineCounts) logic.Handle(engine::FramesDropped{n});
        // PrintToString names the sequence that failed.
        EXPECT_EQ(logic.DroppedFrames(), c.total) << ::testing::PrintToString(c.engineCounts);
    }
}
