#pragma once
/// The current world's clocks, in seconds. Read anywhere on the main thread.
///
/// deltaTime is the scaled frame time, capped at maximumDeltaTime (0.3333 s); inside a physics
/// step it is the fixed step. A time scale of 0 stops game time, the fixed steps and scaled
/// waits; unscaled and real time go on.
#include <chrono>

namespace engine {

struct TimeState {
    double time = 0;         ///< game time since start, scaled
    double unscaledTime = 0; ///< frame-time sum, unscaled
    double fixedTime = 0;    ///< game time of the last physics step
    double realtimeSinceStartup = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333f;
    float timeScale = 1.0f;
    float fixedAccumulator = 0;
    long frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float fixedTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static long frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static void SetFixedDeltaTime(float step);
    /// The UTC clock of the current world (simulated in tests and headless runs).
    static std::chrono::system_clock::time_point UtcNow();
};

} // namespace engine
