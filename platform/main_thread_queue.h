// The banner network's hand-off to the main thread: callbacks that arrive on other threads queue
// an action here, and the queue's object runs the actions in arrival order in its per-frame update.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/component.h"

namespace platform {

// Thread-safe: any thread may push; the main thread runs.
class ActionQueue {
public:
    void Push(std::function<void()> action);
    // Runs the actions queued so far, oldest first; those they queue wait for the next run.
    void RunAll();
    size_t size() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_actions;
};

class MainThreadQueue : public engine::Component {
public:
    // The queue's object "MainThreadQueue", kept across scene loads; made on first use.
    static engine::Ref<MainThreadQueue> Initialize();

    const std::shared_ptr<ActionQueue>& queue() const { return m_queue; }

    void Update() override;

private:
    std::shared_ptr<ActionQueue> m_queue = std::make_shared<ActionQueue>();
};

}  // namespace platform
