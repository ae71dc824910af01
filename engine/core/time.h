// Game time: scaled and unscaled deltas, time since start, frame count, time scale.
// The clock is injected: the engine advances it by the delta each frame is stepped with.
#pragma once

#include <cassert>
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;          // scaled game time since start
    double unscaledTime = 0;  // real time since start, as stepped
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // 50 Hz
    float maximumDeltaTime = 1.0f / 3.0f;
    double fixedTime = 0;
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

// The running engine's clock, as game code reads it (inline: updates read it for every object).
class Time {
public:
    static float deltaTime() { return Now().deltaTime; }  // the fixed delta while a fixed step runs
    static float unscaledDeltaTime() { return Now().unscaledDeltaTime; }
    static float time() { return static_cast<float>(Now().time); }  // scaled seconds since start
    static double timeAsDouble() { return Now().time; }
    static float unscaledTime() { return static_cast<float>(Now().unscaledTime); }
    static float realtimeSinceStartup() { return static_cast<float>(Now().unscaledTime); }
    static float fixedDeltaTime() { return Now().fixedDeltaTime; }
    static float timeScale() { return Now().timeScale; }
    static void SetTimeScale(float scale) { Now().timeScale = scale < 0 ? 0 : scale; }
    static uint64_t frameCount() { return Now().frameCount; }

private:
    friend class Engine;
    static TimeState& Now() {
        assert(s_current && "no engine is running");
        return *s_current;
    }
    static inline TimeState* s_current = nullptr;  // the current engine's clock, set with it
};

}  // namespace engine
