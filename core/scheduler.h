// The scheduler singleton on "[Scheduler]". Its table of schedules stays empty: scheduling,
// pausing and resuming do nothing.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/component.h"

class Scheduler : public engine::Component {
public:
    struct ScheduleTarget {
        std::string key;
        float interval = 0.001f;
        int times = -1;
        std::function<void()> function;
    };

    // The singleton; made on an object of its own when there is none.
    static Scheduler& Instance();

    void Schedule(const std::string& key, std::function<void()> function);
    void Schedule(const std::string& key, float interval, std::function<void()> function);
    void Schedule(const std::string& key, float interval, int times, std::function<void()> function);
    void Pause() {}
    void Resume() {}

    std::map<std::string, ScheduleTarget> _scheduleFunctionsDic;

    void Awake() override;

private:
    bool CheckScheduler(const std::string& key, const std::function<void()>& func) const;
    static inline engine::Ref<Scheduler> m_instance;
};
