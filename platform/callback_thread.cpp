/*
 * Runs functions on a worker thread while the caller waits, and keeps timed events that run when
 * polled. Run and Loop meet in one task slot and two counters, guarded by the mutex: Run fills the
 * slot and waits for its number, Loop empties it, runs the task unlocked and counts it as
 * finished.
 */
#include "platform/callback_thread.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"

namespace platform {

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

bool CallbackThread::IsCurrent() const { return m_thread.get_id() == std::this_thread::get_id(); }

void CallbackThread::Run(const std::function<void()>& fn) {
    if (IsCurrent()) {  // a callback that calls back: already on the thread
        fn();
        return;
    }
    std::unique_lock lock(m_mutex);
    if (!m_thread.joinable()) m_thread = std::thread([this] { Loop(); });
    // Keeping just the address is enough, since this call waits for the task: the first call draws
    // ticket 1 and sleeps while m_finished is 0.
    m_task = &fn;
    uint64_t ticket = ++m_started;
    m_wake.notify_all();
    m_done.wait(lock, [&] { return m_finished >= ticket; });
}

void CallbackThread::Loop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stop || m_task != nullptr; });
        if (!m_task) return;  // stopping with nothing to run
        const std::function<void()>* task = m_task;
        m_task = nullptr;
        lock.unlock();
        try {
            (*task)();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Advert network callback failed: ") + e.what());
        } catch (...) {
            engine::Log::Error("Advert network callback failed");
        }
        lock.lock();
        // Counted after an exception too, or Run would wait forever.
        ++m_finished;
        m_done.notify_all();
    }
}

void EventSchedule::After(double delay, std::function<void()> fn) {
    m_events.push_back(Event{Now() + std::max(0.0, delay), m_next++, std::move(fn)});
}

void EventSchedule::RunDue() {
    for (;;) {
        double now = Now();
        auto due = std::min_element(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        // The small tolerance keeps rounding in the summed due time from putting an event off to a
        // later pick-up.
        if (due == m_events.end() || due->due > now + 1e-9) return;
        // Moved out and erased before the call, because fn may call After, whose push_back can
        // invalidate `due`.
        std::function<void()> fn = std::move(due->fn);
        m_events.erase(due);
        try {
            fn();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Simulated advert network: ") + e.what());
        }
    }
}

}  // namespace platform
