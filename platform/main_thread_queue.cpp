/*
 * Collects actions under a mutex and runs them in batches from the per-frame update of one
 * persistent object, which holds the queue through a shared pointer.
 */
#include "platform/main_thread_queue.h"

#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace platform {

void ActionQueue::Push(std::function<void()> action) {
    std::lock_guard lock(m_mutex);
    m_actions.push_back(std::move(action));
}

size_t ActionQueue::size() const {
    std::lock_guard lock(m_mutex);
    return m_actions.size();
}

void ActionQueue::RunAll() {
    std::deque<std::function<void()>> batch;
    {
        // The lock covers just the swap: an action that calls Push would otherwise deadlock on
        // this mutex. What it pushes lands in the emptied deque and waits for the next RunAll.
        std::lock_guard lock(m_mutex);
        batch.swap(m_actions);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("MainThreadQueue: ") + e.what());
        }
    }
}

engine::Ref<MainThreadQueue> MainThreadQueue::Initialize() {
    if (auto existing = engine::FindObjectOfType<MainThreadQueue>(true)) return existing;
    engine::Ref<engine::GameObject> go = engine::GameObject::Create("MainThreadQueue");
    engine::DontDestroyOnLoad(go.get());
    return go->AddComponent<MainThreadQueue>();
}

void MainThreadQueue::Update() { m_queue->RunAll(); }

}  // namespace platform
