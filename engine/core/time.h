// Game time: scaled and unscaled deltas, time since start, frame count, time scale.
// The clock is injected: the engine advances it by the delta each frame is stepped with.
#pragma once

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

// The running engine's clock, as game code reads it.
class Time {
public:
    static float deltaTime();  // the fixed delta while a fixed step runs
    static float unscaledDeltaTime();
    static float time();  // scaled seconds since start
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
};

}  // namespace engine
