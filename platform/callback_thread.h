// The simulated advert networks' own thread and clock. Real advert SDKs call back on threads of
// their own after loads that take time; the simulation does the same: its events fall due on the
// engine's real-time clock, are picked up on the main thread once a frame, and each calls the
// game's callbacks on the callback thread, waiting until they have run, so a stepped test stays
// exact while the game's callbacks still arrive from another thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class CallbackThread {
public:
    CallbackThread() = default;
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    // Runs `fn` on the callback thread and returns once it has run (it starts on first use). An
    // exception `fn` throws is caught there and logged.
    void Run(const std::function<void()>& fn);
    // Whether the caller is on the callback thread.
    bool IsCurrent() const;

private:
    void Loop();

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void()>* m_task = nullptr;
    uint64_t m_finished = 0;
    uint64_t m_started = 0;
    bool m_stop = false;
};

// Events of the simulated networks, due at a time of the engine's real-time clock. Main thread only.
class EventSchedule {
public:
    explicit EventSchedule(std::function<double()> clock) : m_clock(std::move(clock)) {}

    double Now() const { return m_clock(); }
    // `fn` runs on the main thread once `delay` seconds have passed (at the next pick-up for 0).
    void After(double delay, std::function<void()> fn);
    // Runs the events that are due, earliest first (in order of scheduling for equal times),
    // including those they schedule as due now.
    void RunDue();
    bool empty() const { return m_events.empty(); }

private:
    struct Event {
        double due;
        uint64_t order;
        std::function<void()> fn;
    };
    std::function<double()> m_clock;
    std::vector<Event> m_events;
    uint64_t m_next = 0;
};

}  // namespace platform
