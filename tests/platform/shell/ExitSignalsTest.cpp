// The signals that ask the program to end reach the handler given, on a
// thread of their own, and the handlers found before come back afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/shell/ExitSignals.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> g_previousCalls{0};
void PreviousHandler(int) { ++g_previousCalls; }

} // namespace

TEST(ExitSignals, EachSignalReachesTheHandlerOnAThreadOfItsOwnAndTheOldHandlersComeBack)
{
    // What was there before: a handler of someone else's.
    for (int signal : shell::ExitSignals::kSignals) std::signal(signal, PreviousHandler);

    std::mutex mutex;
    std::vector<int> caught;
    std::vector<std::thread::id> threads;
    {
        const shell::ExitSignals signals([&](int signal) {
            std::lock_guard lock(mutex);
            caught.push_back(signal);
            threads.push_back(std::this_thread::get_id());
        });
        ASSERT_TRUE(signals.Active());
        // Only one catches at a time.
        const shell::ExitSignals second([](int) { ADD_FAILURE() << "the second one caught a signal"; });
        EXPECT_FALSE(second.Active());

        for (int signal : shell::ExitSignals::kSignals) std::raise(signal);
        const auto end = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (caught.size() >= std::size(shell::ExitSignals::kSignals)) break;
            }
            ASSERT_LT(Clock::now(), end) << "not every signal came through";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_EQ(caught, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    for (const std::thread::id& id : threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(g_previousCalls, 0);

    // Gone, it leaves the handlers as it found them.
    for (int signal : shell::ExitSignals::kSignals) std::raise(signal);
    EXPECT_EQ(g_previousCalls, 3);

    // And the next one catches again.
    std::atomic<int> again{0};
    {
        const shell::ExitSignals signals([&](int) { ++again; });
        ASSERT_TRUE(signals.Active());
        std::raise(SIGHUP);
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (again == 0 && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(again, 1);
    }
    for (int signal : shell::ExitSignals::kSignals) std::signal(signal, SIG_DFL);
}
