/*
 * Keeps one Scheduler object and takes schedule calls. The shorter overloads pass default values
 * to the longest, which ends in CheckScheduler; that returns true and stores nothing, so the
 * functions are dropped uncalled.
 */
#include "core/scheduler.h"

#include "engine/core/game_object.h"

Scheduler& Scheduler::Instance() {
    if (!m_instance) engine::GameObject::Create("Scheduler")->AddComponent<Scheduler>();
    return *m_instance;
}

void Scheduler::Awake() {
    // A second Scheduler destroys its own object and leaves the first registered.
    if (m_instance && m_instance.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    gameObject().SetName("[Scheduler]");
    m_instance = this;
}

void Scheduler::Schedule(const std::string& key, std::function<void()> function) {
    Schedule(key, 0.001f, -1, std::move(function));
}

void Scheduler::Schedule(const std::string& key, float interval, std::function<void()> function) {
    Schedule(key, interval, -1, std::move(function));
}

void Scheduler::Schedule(const std::string& key, float, int, std::function<void()> function) {
    CheckScheduler(key, function);
}

bool Scheduler::CheckScheduler(const std::string&, const std::function<void()>&) const { return true; }
