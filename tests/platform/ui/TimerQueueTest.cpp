#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/TimerQueue.h"
#include "platform/ui/Window.h"

namespace {

// Takes every timer due at `now`, in the order the queue hands them out.
std::vector<std::string> FireAll(ui::TimerQueue& q, ui::Millis now, const ui::Window& a, const ui::Window& b)
{
    std::vector<std::string> fired;
    for (int guard = 0; guard < 100; ++guard) {
        auto due = q.TakeDue(now);
        if (!due) break;
        if (due->window == &a)
            fired.push_back("a" + std::to_string(due->id));
        else if (due->window == &b)
            fired.push_back("b" + std::to_string(due->id));
        else if (due->callback)
            due->callback();
    }
    return fired;
}

TEST(TimerQueue, HandsOutDueTimersEarliestFirstAndNeverInABurst)
{
    ui::Window a, b; // only their addresses matter here
    ui::TimerQueue q;
    q.Set(b, 1, 100, 0);
    q.Set(a, 7, 50, 0);
    q.Set(a, 8, 100, 0); // due with b1; b1 was set first
    EXPECT_EQ(q.NextDue(), 50);
    EXPECT_TRUE(FireAll(q, 49, a, b).empty());
    EXPECT_EQ(FireAll(q, 50, a, b), (std::vector<std::string>{"a7"}));
    EXPECT_EQ(FireAll(q, 100, a, b), (std::vector<std::string>{"b1", "a7", "a8"}));

    // A loop that fell far behind fires each timer once, then goes on from now.
    EXPECT_EQ(FireAll(q, 1000, a, b), (std::vector<std::string>{"a7", "b1", "a8"}));
    EXPECT_EQ(q.NextDue(), 1050);

    // Setting an id again restarts it; killing, forgetting and stopping take timers out.
    q.Set(b, 1, 10, 1000);
    EXPECT_EQ(q.NextDue(), 1010);
    EXPECT_TRUE(q.Has(b, 1));
    q.Kill(b, 1);
    EXPECT_FALSE(q.Has(b, 1));
    q.Forget(a);
    EXPECT_FALSE(q.Has(a, 7));
    EXPECT_FALSE(q.NextDue().has_value());

    // A timer of no window may stop itself from its own callback.
    int runs = 0;
    int id = 0;
    id = q.Start(0, 2000, [&] {
        ++runs;
        q.Stop(id);
    });
    EXPECT_NE(id, 0);
    EXPECT_EQ(q.NextDue(), 2001); // a zero period counts as 1 ms
    FireAll(q, 5000, a, b);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(q.NextDue().has_value());
    q.Stop(id); // stopped already: ignored
    q.Stop(0);
}

} // namespace
