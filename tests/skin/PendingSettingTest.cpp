// A setting with a value in use, a proposed one and what a commit does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/PendingSetting.h"

using skin::PendingSetting;

TEST(PendingSetting, ProposalsWaitForTheCommitWhichActsOnChangesOrAlways)
{
    // A 'p' step proposes its value; a 'c' step commits and ignores value.
    struct Step {
        char op; // 'p' propose, 'c' commit
        int value = 0;
    };
    struct Case {
        const char* what;
        PendingSetting::CommitWhen when;
        std::vector<Step> script;
        std::vector<int> actions; // the values the action ran with
        std::vector<bool> commits; // what each commit returned
        int current;
    };
    using When = PendingSetting::CommitWhen;
    // Every case starts from a current value of 10. In "moved and back", proposing 50 and then 10
    // leaves the pending value equal to the current 10, so a Changed commit runs no action and
    // returns false.
    const Case cases[] = {
        {"a change", When::Changed, {{'p', 50}, {'c'}}, {50}, {true}, 50},
        {"the last proposal counts", When::Changed, {{'p', 50}, {'p', 70}, {'p', 60}, {'c'}}, {60}, {true}, 60},
        {"moved and back: no change", When::Changed, {{'p', 50}, {'p', 10}, {'c'}}, {}, {false}, 10},
        {"nothing proposed", When::Changed, {{'c'}}, {}, {false}, 10},
        {"each change once", When::Changed, {{'p', 20}, {'c'}, {'c'}, {'p', 30}, {'c'}}, {20, 30}, {true, false, true}, 30},
        {"always: unchanged too", When::Always, {{'c'}, {'p', 40}, {'c'}}, {10, 40}, {false, true}, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> actions;
        PendingSetting setting(10, [&](int v) { actions.push_back(v); }, c.when);
        std::vector<bool> commits;
        // Tracks the expected current value: after each commit, the pending value has become the
        // current one.
        int committed = 10;
        for (const Step& s : c.script) {
            if (s.op == 'p') {
                setting.Propose(s.value);
                EXPECT_EQ(setting.Pending(), s.value);
                EXPECT_EQ(setting.Current(), committed) << "a proposal is not in use before the commit";
            } else {
                // Commit's result says whether the value changed, not whether the action ran. With
                // Always, committing the unchanged 10 runs the action yet returns false.
                commits.push_back(setting.Commit());
                committed = setting.Pending();
                EXPECT_EQ(setting.Current(), committed);
            }
        }
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(commits, c.commits);
        EXPECT_EQ(setting.Current(), c.current);
    }
}

TEST(PendingSetting, SettingAValueTellsNobodyAndDropsAProposal)
{
    int actions = 0;
    PendingSetting setting(360, [&](int) { ++actions; });
    setting.Propose(90);
    // Set moves current and pending together and runs no action, so the later commit finds no
    // change.
    setting.Set(200); // read from its file
    EXPECT_EQ(setting.Current(), 200);
    EXPECT_EQ(setting.Pending(), 200);
    EXPECT_FALSE(setting.Commit());
    EXPECT_EQ(actions, 0);

    // Without an action a commit still moves the value.
    PendingSetting bare(1);
    bare.Propose(5);
    EXPECT_TRUE(bare.Commit());
    EXPECT_EQ(bare.Current(), 5);
}
