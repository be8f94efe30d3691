/*
 * Runs the UI thread's loop. Each round, ProcessPending hands out posted tasks, collected input
 * and due timers; then the client paints and WaitForInput sleeps. Modal frames are held by
 * pointer: End, EndAll and Forget only mark a frame done, and Run returns once its own frame is
 * marked. Under a manual clock, DriveManualClock is the clock's driver, so moving time steps the
 * loop.
 */
#include "platform/ui/EventLoop.h"

#include <algorithm>
#include <climits>

namespace ui {

EventLoop::EventLoop(Presenter& presenter, Clock& clock, LoopClient& client)
    : m_presenter(presenter), m_clock(clock), m_client(client)
{
    // The driver captures this, so the destructor detaches it through DetachClock.
    if (m_clock.IsManual()) m_clock.SetDriver([this](Millis target) { DriveManualClock(target); });
}

void EventLoop::DetachClock()
{
    if (m_clock.IsManual()) m_clock.SetDriver({});
}

// --- Tasks -------------------------------------------------------------------

void EventLoop::Post(std::function<void()> task)
{
    // An empty function is dropped so RunPostedTask never calls one.
    if (!task) return;
    {
        std::lock_guard lock(m_postMutex);
        m_posted.push_back(std::move(task));
    }
    m_presenter.Wake();
}

bool EventLoop::RunPostedTask()
{
    std::function<void()> task;
    {
        std::lock_guard lock(m_postMutex);
        if (m_posted.empty()) return false;
        // The task is moved out and the lock released before it runs, so the task may Post again
        // without deadlocking on m_postMutex.
        task = std::move(m_posted.front());
        m_posted.pop_front();
    }
    task();
    return true;
}

// --- Modal frames --------------------------------------------------------------

void EventLoop::Run(ModalFrame& frame)
{
    while (!frame.done) {
        ProcessPending(&frame);
        // A frame that a task, event or timer finished leaves before painting and sleeping.
        if (frame.done) break;
        m_client.PaintAll();
        WaitForInput();
    }
}

void EventLoop::Leave(ModalFrame& frame) { std::erase(m_frames, &frame); }

bool EventLoop::End(const Window& window, int result)
{
    for (ModalFrame* f : m_frames) {
        if (f->window == &window && !f->done) {
            f->done = true;
            f->result = result;
            return true;
        }
    }
    return false;
}

void EventLoop::EndAll(int result)
{
    for (ModalFrame* f : m_frames) {
        if (!f->done) {
            f->done = true;
            f->result = result;
        }
    }
}

void EventLoop::Forget(const Window& w)
{
    m_timers.Forget(w);
    for (ModalFrame* f : m_frames) {
        if (f->window == &w && !f->done) {
            f->done = true;
            // A frame that is still running returns kFailed. A disabledOwner equal to the
            // departing window is cleared so it no longer points at it.
            f->result = ModalFrame::kFailed;
        }
        if (f->disabledOwner == &w) f->disabledOwner = nullptr;
    }
}

// --- The loop --------------------------------------------------------------

void EventLoop::ProcessPending(const ModalFrame* frame)
{
    // Timeout 0 takes only what the presenter already holds.
    for (InputEvent& e : m_presenter.WaitEvents(0)) m_events.push_back(std::move(e));
    // Tasks posted while this runs wait for the next round, so a task that
    // posts itself again cannot keep the loop from painting or sleeping.
    std::size_t taskBudget;
    {
        std::lock_guard lock(m_postMutex);
        taskBudget = m_posted.size();
    }
    for (;;) {
        // Checked before every item, so a modal loop stops right after whatever finished it and
        // leaves the rest queued.
        if (frame && frame->done) return;
        if (taskBudget > 0) {
            --taskBudget;
            if (RunPostedTask()) continue;
            taskBudget = 0;
        }
        if (!m_events.empty()) {
            const InputEvent e = std::move(m_events.front());
            m_events.pop_front();
            m_client.Dispatch(e);
            continue;
        }
        // Timers run only when no budgeted task and no event is left.
        if (std::optional<TimerQueue::Due> due = m_timers.TakeDue(m_clock.Now())) {
            if (due->window)
                m_client.FireTimer(*due->window, due->id);
            else if (due->callback)
                due->callback();
            continue;
        }
        return;
    }
}

void EventLoop::WaitForInput()
{
    std::optional<int> timeout;
    bool postsPending;
    {
        std::lock_guard lock(m_postMutex);
        postsPending = !m_posted.empty();
    }
    const std::optional<Millis> due = m_timers.NextDue();
    // Example: due 1500 and now 1200 sleeps 300 ms. A timer already late is clamped to 0. With no
    // timer, the loop sleeps without limit.
    if (postsPending || !m_events.empty()) {
        timeout = 0;
    } else if (due) {
        timeout = static_cast<int>(std::clamp<Millis>(*due - m_clock.Now(), 0, INT_MAX));
    }
    // A positive timeout comes only from the timer branch, so due is set here.
    if (m_clock.IsManual() && timeout && *timeout > 0) {
        // Hand-driven time never passes by itself: take what input there is,
        // otherwise jump straight to the next timer.
        std::vector<InputEvent> events = m_presenter.WaitEvents(0);
        if (events.empty()) {
            // The timer is now due and fires in the next round.
            m_clock.MoveTo(*due);
            return;
        }
        for (InputEvent& e : events) m_events.push_back(std::move(e));
        return;
    }
    for (InputEvent& e : m_presenter.WaitEvents(timeout)) m_events.push_back(std::move(e));
}

void EventLoop::DriveManualClock(Millis target)
{
    // A 10 ms timer first due at 10, with target 710, moves the clock to 10, 20, …, 710 and fires
    // at each step: 71 firings.
    for (;;) {
        ProcessPending(nullptr);
        const std::optional<Millis> due = m_timers.NextDue();
        if (!due || *due > target) break;
        m_clock.MoveTo(*due);
    }
    // Time always ends at target, even when no timer reaches it.
    m_clock.MoveTo(target);
    ProcessPending(nullptr);
    m_client.PaintAll();
}

void EventLoop::Pump()
{
    ProcessPending(nullptr);
    m_client.PaintAll();
}

} // namespace ui
