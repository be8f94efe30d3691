#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// Stands in for the UI thread's event loop: the player posts tasks from any
// thread, and the test runs them on its own thread while it waits.
class TaskQueue {
public:
    using Task = std::function<void()>;

    // The poster to give a player; the queue must outlive the player's tasks.
    std::function<void(Task)> Poster()
    {
        return [this](Task task) { Push(std::move(task)); };
    }

    void Push(Task task)
    {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }

    std::size_t Pending()
    {
        std::lock_guard lock(m_mutex);
        return m_tasks.size();
    }

    // Runs tasks as they come until `done` holds (checked after every task and
    // at least every 20 ms) or `timeout` passes. True when `done` held.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            RunOne(std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
        }
        return true;
    }

    // Runs tasks for a while: an observation window, not a wait for something.
    void RunFor(std::chrono::milliseconds duration)
    {
        RunUntil([] { return false; }, duration);
    }

private:
    void RunOne(std::chrono::steady_clock::time_point until)
    {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait_until(lock, until, [&] { return !m_tasks.empty(); })) return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_tasks;
};
