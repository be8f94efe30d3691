#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ui/Clock.h"
#include "platform/ui/InputEvent.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TimerQueue.h"

namespace ui {

class Window;

// How a modal loop treats the other windows.
enum class ModalMode {
    // As a dialog: the window's owner (its top-level window) is disabled
    // while the loop runs; every other window keeps working.
    DisableOwner,
    // Only the modal window's tree and the top-level windows it owns get
    // input (a menu being tracked, a box that must be answered first).
    Exclusive,
};

// One running modal loop.
struct ModalFrame {
    static constexpr int kFailed = -1;
    Window* window;
    ModalMode mode;
    bool done = false;
    int result = kFailed;
    Window* disabledOwner = nullptr;
};

// The event loop of one desktop: posted tasks, the presenter's input, due
// timers, in that order, then painting, then sleep until the next event or
// timer. Under a manual clock it never sleeps: it jumps to the next timer.
// What an event means is the window manager's business (LoopClient).
class EventLoop {
public:
    // What the loop hands on.
    class LoopClient {
    public:
        virtual void Dispatch(const InputEvent& e) = 0;
        virtual void FireTimer(Window& w, int id) = 0;
        virtual void PaintAll() = 0;

    protected:
        ~LoopClient() = default;
    };

    EventLoop(Presenter& presenter, Clock& clock, LoopClient& client);
    ~EventLoop() { DetachClock(); }
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    Clock& GetClock() { return m_clock; }
    // A manual clock stops stepping this loop when its time is moved (the
    // desktop lets go of it before it takes its windows down).
    void DetachClock();
    TimerQueue& Timers() { return m_timers; }
    const TimerQueue& Timers() const { return m_timers; }

    // Queues a task for the UI thread and wakes the loop. Safe from any thread.
    void Post(std::function<void()> task);
    // Handles everything already queued without waiting, then paints.
    void Pump();

    // Modal frames, innermost last. The caller prepares the windows around
    // a frame; Run turns the loop until the frame is done.
    void Enter(ModalFrame& frame) { m_frames.push_back(&frame); }
    void Run(ModalFrame& frame);
    void Leave(ModalFrame& frame);
    const std::vector<ModalFrame*>& Frames() const { return m_frames; }
    // Ends the running loop of `window` with `result`; false if it runs none.
    bool End(const Window& window, int result);
    // Ends every running loop (the system asked the program to quit).
    void EndAll(int result);
    // A window is going away: its timers stop and its loops end as failed.
    void Forget(const Window& w);

private:
    bool RunPostedTask();
    void ProcessPending(const ModalFrame* frame);
    void WaitForInput();
    void DriveManualClock(Millis target);

    Presenter& m_presenter;
    Clock& m_clock;
    LoopClient& m_client;
    TimerQueue m_timers;

    std::mutex m_postMutex;
    std::deque<std::function<void()>> m_posted;

    std::deque<InputEvent> m_events;
    std::vector<ModalFrame*> m_frames;
};

} // namespace ui
