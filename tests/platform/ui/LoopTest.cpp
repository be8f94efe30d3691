/*
 * Tests the desktop's event loop, mostly on Bench's manual clock. Window timers and timers of no
 * window run in due order during an Advance, and painting waits until afterwards. Tasks posted
 * from other threads run on the loop's thread. Modal loops nest, and each ends through EndModal,
 * through the destruction of its window, or through a close request. Windows destroyed while the
 * desktop still holds them as capture, hover, focus, timer owner or task target leave nothing
 * dangling, and neither does a desktop that ends before its windows.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Probe.h"
#include "platform/ui/SteadyClock.h"
#include "platform/ui/WindowRef.h"

using namespace uitest;

TEST(Timers, RunInDueOrderAndRepeatAcrossALongAdvance)
{
    Bench b;
    Probe fast{b.log, "fast"}, slow{b.log, "slow"};
    fast.Create(b.desktop, {.rect = {0, 0, 10, 10}});
    slow.Create(b.desktop, {.rect = {20, 0, 30, 10}});
    std::vector<std::pair<std::string, ui::Millis>> fired;
    fast.onTimer = [&](int) { fired.push_back({"fast", b.clock.Now()}); };
    slow.onTimer = [&](int) { fired.push_back({"slow", b.clock.Now()}); };
    fast.SetTimer(0, 10);
    slow.SetTimer(0, 25);
    // One Advance of 50 ms fires every due tick in time order, and each handler reads that tick's
    // due time from the clock. At 50 both are due, and fast runs first because it was set first.
    b.clock.Advance(50);
    const std::vector<std::pair<std::string, ui::Millis>> expect{
        {"fast", 10}, {"fast", 20}, {"slow", 25}, {"fast", 30}, {"fast", 40}, {"fast", 50}, {"slow", 50}};
    EXPECT_EQ(fired, expect);
    EXPECT_EQ(b.clock.Now(), 50);

    // The scroller's slide: a 10 ms timer fires 71 times in 710 ms.
    fired.clear();
    slow.KillTimer(0);
    // Setting the timer again restarts it from 50, so its ticks fall at 60, 70, and so on.
    // Advancing 709 ms reaches 759, which gives 70 ticks; one more millisecond gives the 71st, at
    // 760.
    fast.SetTimer(0, 10); // restarts from now
    b.clock.Advance(709);
    EXPECT_EQ(fired.size(), 70u);
    b.clock.Advance(1);
    EXPECT_EQ(fired.size(), 71u);
    EXPECT_TRUE(std::all_of(fired.begin(), fired.end(), [](auto& f) { return f.first == "fast"; }));
}

TEST(Timers, SettingAnIdAgainReplacesItAndKillingInsideTheHandlerStopsIt)
{
    Bench b;
    Probe w{b.log, "w"};
    w.Create(b.desktop, {.rect = {0, 0, 10, 10}});
    int ticks = 0;
    w.onTimer = [&](int id) {
        if (id == 19846) {
            ++ticks;
            w.KillTimer(19846); // a display-time timer hides once
        }
    };
    // The second call with the same id replaces the first, so the one timer first fires at 100.
    // Its handler kills it, so 1000 ms brings exactly one tick.
    w.SetTimer(19846, 500);
    w.SetTimer(19846, 100); // replaces: one timer, new period
    b.clock.Advance(1000);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(b.log.With("w.timer").size(), 1u);
    EXPECT_FALSE(w.HasTimer(19846));

    // A zero or negative period cannot stall time.
    w.onTimer = {};
    // A zero or negative period still lets time move on. Over 3 ms each of these timers fires 3
    // times.
    w.SetTimer(1, 0);
    w.SetTimer(2, -5);
    b.log.Clear();
    b.clock.Advance(3);
    EXPECT_EQ(b.log.With("w.timer 1").size(), 3u);
    EXPECT_EQ(b.log.With("w.timer 2").size(), 3u);
}

// The application's own timers (its heartbeat) belong to no window: they
// run in due order with the windows' timers, and stop when stopped.
TEST(Timers, ATimerOfNoWindowRunsInDueOrderUntilStopped)
{
    Bench b;
    Probe w{b.log, "w"};
    w.Create(b.desktop, {.rect = {0, 0, 10, 10}});
    std::vector<std::pair<std::string, ui::Millis>> fired;
    w.onTimer = [&](int) { fired.push_back({"window", b.clock.Now()}); };
    w.SetTimer(7, 20);
    // StartTimer returns a nonzero id. Trace for periods 20 and 30: window 20, beat 30, window 40,
    // then at 60 the window runs before beat because it was set first.
    const int beat = b.desktop.StartTimer(30, [&] { fired.push_back({"beat", b.clock.Now()}); });
    EXPECT_NE(beat, 0);
    b.clock.Advance(60);
    const std::vector<std::pair<std::string, ui::Millis>> expect{
        {"window", 20}, {"beat", 30}, {"window", 40}, {"window", 60}, {"beat", 60}};
    EXPECT_EQ(fired, expect) << "at the same time, the timer set first runs first";

    fired.clear();
    b.desktop.StopTimer(beat);
    // Stopping the same id twice, and stopping 0, must do nothing.
    b.desktop.StopTimer(beat);
    b.desktop.StopTimer(0);
    b.clock.Advance(60);
    // Only the window timer is left: it fires at 80, 100 and 120, which is 3 times.
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_TRUE(std::all_of(fired.begin(), fired.end(), [](auto& f) { return f.first == "window"; }));
    EXPECT_TRUE(w.HasTimer(7)) << "the window's timer of the same number is another timer";

    // Destroying a window leaves the timers of no window running, and one
    // that stops itself from inside its callback runs no more.
    int once = 0;
    int self = 0;
    // self is captured by reference and assigned before any Advance, so the callback sees its own
    // id when it first runs.
    self = b.desktop.StartTimer(5, [&] {
        ++once;
        b.desktop.StopTimer(self);
    });
    int ticks = 0;
    b.desktop.StartTimer(10, [&] { ++ticks; });
    w.Destroy();
    b.clock.Advance(100);
    EXPECT_EQ(once, 1);
    // Destroying w leaves both timers of no window running. The 10 ms timer fires 10 times in 100
    // ms, and the 5 ms one stopped itself after its first tick.
    EXPECT_EQ(ticks, 10);
}

TEST(Timers, AdvancePaintsOnceAfterwardsNotOnEveryTick)
{
    Bench b;
    Probe w{b.log, "w", gfx::Rgb(1, 2, 3)};
    w.Create(b.desktop, {.rect = {0, 0, 10, 10}});
    b.desktop.Pump();
    const int before = w.paints;
    w.onTimer = [&](int) { w.Invalidate(); };
    w.SetTimer(0, 10);
    // Every one of the ten ticks invalidates the window, yet it paints only once, after the
    // Advance.
    b.clock.Advance(100);
    EXPECT_EQ(b.log.With("w.timer").size(), 10u);
    EXPECT_EQ(w.paints, before + 1);
}

TEST(Loop, TasksPostedFromAnotherThreadWakeASleepingLoop)
{
    // This test uses a real SteadyClock, so RunModal really sleeps and only the posted task can
    // wake it.
    present::HeadlessPresenter screen;
    ui::SteadyClock clock;
    ui::Desktop desktop(screen, clock);
    Log log;
    Probe dialog{log, "dialog"};
    dialog.Create(desktop, {.rect = {0, 0, 50, 50}, .visible = false});
    std::thread::id ranOn;
    // No timers: the loop has nothing to do but sleep until the post.
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        desktop.Post([&] {
            ranOn = std::this_thread::get_id();
            dialog.EndModal(42);
        });
    });
    const int result = dialog.RunModal();
    worker.join();
    EXPECT_EQ(result, 42);
    // The task was posted from the worker but ran on this thread, the one running RunModal.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Loop, ManyThreadsPostingLoseNoTask)
{
    Bench b;
    std::atomic<int> done{0};
    int ran = 0;
    std::vector<std::thread> threads;
    // 4 threads post 250 tasks each, 1000 in all. A single Pump after joining runs them all.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) b.desktop.Post([&] { ++ran; });
            ++done;
        });
    for (auto& t : threads) t.join();
    b.desktop.Pump();
    EXPECT_EQ(ran, 1000);
}

TEST(Loop, NestedModalLoopsReturnTheirOwnResultsInnermostFirst)
{
    Bench b;
    Probe main{b.log, "main"}, box{b.log, "box"}, menu{b.log, "menu"};
    main.Create(b.desktop, {.rect = {0, 0, 100, 100}, .visible = false});
    box.Create(b.desktop, {.rect = {0, 0, 50, 50}, .visible = false, .owner = &main});
    menu.Create(b.desktop, {.rect = {0, 0, 20, 20}, .visible = false, .owner = &box, .kind = ui::WindowKind::Menu});
    std::vector<std::string> order;
    // Each posted task runs inside the modal loop started right after it is posted: the first in
    // main's loop at depth 1, the second in box's loop at depth 2, the third in menu's loop.
    b.desktop.Post([&] {
        EXPECT_EQ(b.desktop.ModalDepth(), 1);
        b.desktop.Post([&] {
            EXPECT_EQ(b.desktop.ModalDepth(), 2);
            b.desktop.Post([&] {
                // Ending the outer loops from the innermost: each returns
                // only when the one inside it has.
                main.EndModal(ui::kIdOk);
                // All three loops are ended from the innermost one. Menu returns 17 first, then
                // box returns kIdCancel and main returns kIdOk, which the expected strings show as
                // 2 and 1.
                box.EndModal(ui::kIdCancel);
                menu.EndModal(17);
            });
            order.push_back("menu " + std::to_string(b.desktop.RunModal(menu, ui::ModalMode::Exclusive)));
        });
        order.push_back("box " + std::to_string(box.RunModal()));
        // main's loop is still running further down the stack, so starting it a second time fails.
        EXPECT_EQ(main.RunModal(), ui::kModalFailed); // already running
    });
    order.push_back("main " + std::to_string(main.RunModal()));
    EXPECT_EQ(order, (std::vector<std::string>{"menu 17", "box 2", "main 1"}));
    EXPECT_EQ(b.desktop.ModalDepth(), 0);
    // EndModal returns false when no loop of that window is running.
    EXPECT_FALSE(main.EndModal(3)); // nothing runs any more
}

TEST(Loop, AModalLoopOnAManualClockJumpsToItsTimers)
{
    Bench b;
    Probe box{b.log, "box"};
    box.Create(b.desktop, {.rect = {0, 0, 50, 50}, .visible = false});
    int ticks = 0;
    box.onTimer = [&](int) {
        if (++ticks == 3) box.EndModal(ticks);
    };
    // On a manual clock, with nothing else to do, the loop jumps the clock to the next timer. The
    // ticks come at 300, 600 and 900, and the third ends the loop with 3.
    box.SetTimer(0, 300);
    EXPECT_EQ(box.RunModal(), 3);
    EXPECT_EQ(b.clock.Now(), 900);
}

TEST(Loop, DestroyingTheModalWindowEndsItsLoop)
{
    Bench b;
    auto box = std::make_unique<Probe>(b.log, "box");
    box->Create(b.desktop, {.rect = {0, 0, 50, 50}});
    // The task deletes the modal window while its loop runs, so RunModal returns kModalFailed.
    // keeper is a second window that outlives box.
    b.desktop.Post([&] { box.reset(); });
    Probe keeper{b.log, "keeper"};
    keeper.Create(b.desktop, {.rect = {0, 0, 5, 5}});
    EXPECT_EQ(b.desktop.RunModal(*box), ui::kModalFailed);
}

TEST(Loop, TheWindowSystemClosingTheMainWindowEndsItsLoop)
{
    Bench b;
    Probe main{b.log, "main"};
    main.Create(b.desktop, {.rect = {0, 0, 50, 50}});
    b.desktop.Post([&] {
        // The injected CloseRequest for main's surface ends main's loop with kIdCancel.
        ui::InputEvent close;
        close.type = ui::InputEvent::Type::CloseRequest;
        close.surface = main.Surface();
        b.screen.Inject(close);
    });
    EXPECT_EQ(main.RunModal(), ui::kIdCancel);
}

TEST(Lifetime, DestroyingWindowsThatTheDesktopStillRefersToIsSafe)
{
    // Each case destroys the leaf at a moment when the desktop holds it as
    // capture, hover, focus, a timer owner or a task's target; the sanitizer
    // build turns any dangling use into a failure.
    for (bool fromHandler : {false, true}) {
        // Each pass builds the same windows. One pass destroys leaf from outside, between events;
        // the other destroys it from inside child's own press handler.
        Bench b;
        Probe top{b.log, "top"};
        top.Create(b.desktop, {.rect = {0, 0, 100, 100}});
        auto leaf = std::make_unique<Probe>(b.log, "leaf");
        leaf->Create(b.desktop, {.parent = &top, .rect = {10, 10, 50, 50}});
        auto child = std::make_unique<Probe>(b.log, "child");
        child->Create(b.desktop, {.parent = leaf.get(), .rect = {0, 0, 10, 10}});
        leaf->SetTimer(1, 10);
        child->SetTimer(2, 10);
        bool taskRan = false;
        ui::WindowRef ref(child.get());

        // top sits at 0,0, leaf at 10,10 and child at 0,0 within leaf, so 15,15 is over child.
        // That makes child the hover window, and then the focus window too.
        b.screen.MouseMove({15, 15});
        b.desktop.Pump();
        child->SetFocus();
        ASSERT_EQ(b.desktop.HoverWindow(), child.get());
        if (fromHandler) {
            // The window goes away while its own press is being handled.
            child->onLButtonDown = [&](gfx::Point) {
                child->Post([&] { taskRan = true; });
                leaf->Destroy();
            };
            b.screen.MouseDown({15, 15});
            b.screen.MouseMove({20, 20});
            b.screen.MouseUp({20, 20});
        } else {
            b.screen.MouseDown({15, 15});
            b.desktop.Pump();
            ASSERT_EQ(b.desktop.CaptureWindow(), child.get());
            child->Post([&] { taskRan = true; });
            // Deleting the object ends leaf and child while child holds capture, hover and focus,
            // and has a timer and a queued task.
            leaf.reset(); // deleting the object ends the window and its children
            b.screen.MouseMove({20, 20});
            b.screen.MouseUp({20, 20});
        }
        // Both timers would have been due many times over. Child's must not fire, and its task
        // must not run.
        b.clock.Advance(100);
        EXPECT_EQ(ref.Get(), nullptr);
        EXPECT_FALSE(child->IsCreated());
        EXPECT_EQ(b.desktop.CaptureWindow(), nullptr);
        EXPECT_NE(b.desktop.HoverWindow(), child.get());
        EXPECT_EQ(b.desktop.FocusWindow(), nullptr);
        EXPECT_FALSE(taskRan);
        EXPECT_TRUE(b.log.With("child.timer").empty());
        EXPECT_EQ(b.log.With("child.destroy").size(), 1u);
        EXPECT_EQ(top.Children().size(), 0u);
        // With leaf gone, the later mouse move reaches top, at 20,20 in top's coordinates because
        // top sits at 0,0.
        EXPECT_EQ(b.log.With("top.move").back(), "top.move 20,20");
    }
}

TEST(Lifetime, ADesktopGoingFirstLeavesItsWindowsSafelyDestroyed)
{
    // The log and the windows outlive the desktop in the inner block, so the desktop's end must
    // destroy them.
    Log log;
    Probe top{log, "top"}, child{log, "child"};
    {
        present::HeadlessPresenter screen;
        ui::ManualClock clock;
        ui::Desktop desktop(screen, clock);
        top.Create(desktop, {.rect = {0, 0, 10, 10}});
        child.Create(desktop, {.parent = &top, .rect = {0, 0, 5, 5}});
        top.SetTimer(0, 10);
    }
    EXPECT_FALSE(top.IsCreated());
    EXPECT_FALSE(child.IsCreated());
    EXPECT_EQ(log.With("child.destroy").size(), 1u);
    // Calls on a window that no longer exists do nothing.
    top.Invalidate();
    top.Show();
    top.SetTimer(0, 10);
    top.Move({1, 1, 2, 2});
    EXPECT_EQ(top.RunModal(), ui::kModalFailed);
}
