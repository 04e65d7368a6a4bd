#pragma once

#include <chrono>

namespace engine {

// The frame loop's time values for one World.
struct TimeState {
    double time = 0.0;          // scaled seconds since start
    double unscaledTime = 0.0;  // unscaled seconds since start (clamped frame deltas)
    double realtime = 0.0;      // real seconds since start
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    int frameCount = 0;
    int targetFrameRate = 60;
    bool inPhysicsStep = false;
    std::chrono::system_clock::time_point wallNow{};
};

// Static access to the current World's time, named as game code expects it.
class Time {
public:
    static float time();
    // `time` at full precision. Within minutes the float loses part of a frame, so an interval taken
    // from two float readings misses a boundary it lands on exactly; take intervals from these.
    static double timeAsDouble();
    // The scaled seconds from `then` (a `timeAsDouble` reading) to now, as the float a setting in
    // seconds is compared with.
    static float timeSince(double then);
    static float unscaledTime();
    static float realtimeSinceStartup();
    // Inside the physics phase this reads fixedDeltaTime.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static int frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static std::chrono::system_clock::time_point WallClockNow();
};

} // namespace engine
