/*
 * Gives game code the time values of the World that is current, without handing a World around.
 * The readers and setters work on that World's TimeState, which its frame loop advances; the wall
 * clock alone is asked of the World's clock directly. World::Current throws when no World is
 * running, and so do these calls.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {
namespace {
TimeState& State() { return World::Current().GetTime(); }
} // namespace

float Time::time() { return static_cast<float>(State().time); }
double Time::timeAsDouble() { return State().time; }
float Time::timeSince(double then) { return static_cast<float>(State().time - then); }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realtime); }
float Time::deltaTime() {
    const TimeState& t = State();
    return t.inPhysicsStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = std::max(0.f, scale); }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
// Zero is allowed and stops the physics steps, since the World's step loop runs only for a
// positive step.
void Time::SetFixedDeltaTime(float seconds) { State().fixedDeltaTime = std::max(0.f, seconds); }
float Time::maximumDeltaTime() { return State().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { State().maximumDeltaTime = std::max(0.f, seconds); }
int Time::frameCount() { return State().frameCount; }
int Time::targetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
std::chrono::system_clock::time_point Time::WallClockNow() { return World::Current().GetClock().WallNow(); }

} // namespace engine
