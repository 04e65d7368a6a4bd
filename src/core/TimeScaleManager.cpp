/*
 * Blends the engine's time scale toward TimeScale frame by frame, with hit-stops, stops and a
 * developer speed factor layered over that blend. Hold and SetSpeed only record a request for
 * OnUpdate to act on, while SetPaused and SetHeld stop or restart the engine at once through
 * ApplyStop. pausedScale carries the scale across a stop, and appliedSpeed remembers the factor
 * already inside the engine's scale, so the next update can take it out before blending.
 */
#include "src/core/TimeScaleManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"

#include <algorithm>

namespace arcade {

ENGINE_COMPONENT(TimeScaleManager);

void TimeScaleManager::OnCreate() {
    fixedDeltaTime = Time::fixedDeltaTime();
}

namespace {

double Realtime() {
    return World::Current().GetTime().realtime;
}

} // namespace

void TimeScaleManager::SetPaused(bool pause) {
    if (pause == paused)
        return;
    // Taken before the flag changes, so ApplyStop acts only on a real transition. A pause begun
    // under a developer hold would otherwise save the stopped scale of 0 as the one to return to.
    const bool wasStopped = Stopped();
    if (pause) {
        paused = true;
        pauseBegan = Realtime();
    } else {
        EndPause();
    }
    ApplyStop(wasStopped);
}

// Only closes the account of paused time; giving the engine its scale back is left to the caller.
void TimeScaleManager::EndPause() {
    if (!paused)
        return;
    paused = false;
    pausedSeconds += Realtime() - pauseBegan;
}

double TimeScaleManager::PausedSeconds() const {
    return pausedSeconds + (paused ? Realtime() - pauseBegan : 0.0);
}

double TimeScaleManager::PlayRealtime() {
    const Ref<TimeScaleManager> manager = Instance();
    // During a pause both terms grow together, so the result stands still: with 3 seconds of
    // earlier pauses and a new one begun at 10, time 12 gives 12 - 5 = 7 and time 15 gives 15 - 8
    // = 7.
    return Realtime() - (manager ? manager->PausedSeconds() : 0.0);
}

float TimeScaleManager::PlayUnscaledDeltaTime() {
    const Ref<TimeScaleManager> manager = Instance();
    return manager && manager->IsPaused() ? 0.f : Time::unscaledDeltaTime();
}

void TimeScaleManager::SetHeld(bool hold) {
    if (hold == held)
        return;
    const bool wasStopped = Stopped();
    held = hold;
    // A step not yet taken must not leak into the next hold.
    stepRequested = false;
    ApplyStop(wasStopped);
}

void TimeScaleManager::StepOneFrame() {
    if (held)
        stepRequested = true;
}

void TimeScaleManager::SetSpeed(float factor) {
    // Written as a negation so that NaN is refused as well; std::clamp would let it through.
    if (!(factor > 0.f))
        return;
    speed = std::clamp(factor, kMinSpeed, kMaxSpeed);
}

void TimeScaleManager::ApplyStop(bool wasStopped) {
    if (Stopped() == wasStopped)
        return;
    if (Stopped()) {
        pausedScale = Time::timeScale();
        Time::SetTimeScale(0.f);
        Time::SetFixedDeltaTime(0.f);
    } else {
        Time::SetTimeScale(pausedScale);
        Time::SetFixedDeltaTime(fixedDeltaTime * pausedScale);
    }
}

void TimeScaleManager::Hold(float scale, float realSeconds) {
    if (!(scale > 0.f) || !(realSeconds > 0.f))
        return;
    // Requests made before the next update merge: 0.2 for 0.1 s and 0.05 for 0.02 s become 0.05
    // for 0.1 s.
    requestedScale = holdRequested ? std::min(requestedScale, scale) : scale;
    requestedSeconds = holdRequested ? std::max(requestedSeconds, realSeconds) : realSeconds;
    holdRequested = true;
}

void TimeScaleManager::OnUpdate() {
    if (Stopped()) {
        // One frame at the speed the stop kept, then still again.
        if (stepRequested && !paused) {
            stepRequested = false;
            Time::SetTimeScale(pausedScale);
            Time::SetFixedDeltaTime(fixedDeltaTime * pausedScale);
            return;
        }
        // Anyone else's write (a time freeze's) waits for the end of the pause too, and a hold's real
        // seconds run out underneath it.
        Time::SetTimeScale(0.f);
        Time::SetFixedDeltaTime(0.f);
        return;
    }
    // The blend works on the game's own scale; the developer's speed goes on top of it.
    if (appliedSpeed != 1.f)
        Time::SetTimeScale(Time::timeScale() / appliedSpeed);
    const float blend = std::clamp(LerpTime, 0.f, 1.f);
    const float now = Time::realtimeSinceStartup();
    if (holdRequested) {
        // The hold's seconds count from the first frame it shows.
        holdScale = holding ? std::min(holdScale, requestedScale) : requestedScale;
        holdEnd = holding ? std::max(holdEnd, now + requestedSeconds) : now + requestedSeconds;
        if (!holding)
            unheldScale = Time::timeScale();
        holding = true;
        holdRequested = false;
    }
    if (holding) {
        // Keeps blending out of sight while the hold shows holdScale, so its end lands where the
        // blend would have been.
        unheldScale += (TimeScale - unheldScale) * blend;
        if (now >= holdEnd) {
            holding = false;
            Time::SetTimeScale(unheldScale);
        } else {
            Time::SetTimeScale(holdScale);
        }
    } else {
        const float current = Time::timeScale();
        Time::SetTimeScale(current + (TimeScale - current) * blend);
    }
    // Taken over only here, so that the next division uses the very factor this frame multiplied
    // in.
    appliedSpeed = speed;
    if (appliedSpeed != 1.f)
        Time::SetTimeScale(Time::timeScale() * appliedSpeed);
    Time::SetFixedDeltaTime(fixedDeltaTime * Time::timeScale());
}

void TimeScaleManager::RestoreNormalSpeed() {
    // A level left from the pause leaves the pause too.
    EndPause();
    TimeScale = 1.f;
    // The factor stays in the scale because the next update divides by appliedSpeed; writing a
    // plain 1 at speed 2 would leave a game scale of 0.5.
    Time::SetTimeScale(appliedSpeed);
    Time::SetFixedDeltaTime(fixedDeltaTime * appliedSpeed);
    if (held) {
        // The developer's hold stays; it ends at normal speed.
        pausedScale = appliedSpeed;
        Time::SetTimeScale(0.f);
        Time::SetFixedDeltaTime(0.f);
    }
}

void TimeScaleManager::Reflect(Fields& fields) {
    fields("TimeScale", TimeScale);
    fields("LerpTime", LerpTime);
}

} // namespace arcade
