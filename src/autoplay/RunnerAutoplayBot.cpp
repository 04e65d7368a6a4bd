/*
 * Drives the runner one decision per frame and ends in Finish, which reports and asks the world to
 * quit. OnUpdate first checks the scene and the piece count, then either waits out a state other
 * than Playing or judges the distance covered and steers. A log listener counts errors alongside,
 * and these make the exit status 1 even when no check has failed.
 */
#include "src/autoplay/RunnerAutoplayBot.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "src/Namespace.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/demo/DemoRunnerCourse.h"
#include "src/demo/DemoRunnerPickup.h"
#include "src/generation/DefaultGenerationManager.h"
#include "src/movement/MoverSlideInput.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace volley {

ENGINE_COMPONENT(RunnerAutoplayBot);

namespace {
// How far ahead the bot looks for a coin, in metres.
constexpr float kLookAhead = 25.f;
} // namespace

void RunnerAutoplayBot::OnCreate() {
    // The callback captures this, so OnDestroy has to remove it before the bot goes away; -1 there
    // means none was added.
    logListener = Log::AddListener([this](const LogEntry& entry) {
        if (entry.level == LogLevel::Error)
            ++errors;
    });
}

void RunnerAutoplayBot::OnDestroy() {
    if (logListener >= 0)
        Log::RemoveListener(logListener);
}

void RunnerAutoplayBot::OnUpdate() {
    if (finished)
        return;
    DemoRunnerCourse* course = FindFirst<DemoRunnerCourse>();
    const Ref<LevelManager> levels = LevelManager::Instance();
    if (!course || !levels || !course->Runner) {
        Finish("no runner course in this scene", true);
        return;
    }
    // Keeps the peak rather than the current count, and runs before the state test so that frames
    // between runs are measured too.
    if (const auto* track = FindFirst<GenerationManager<>>())
        mostPieces = std::max(mostPieces, track->GetGeneratedObjects().size());
    if (mostPieces > static_cast<size_t>(MaxPieces)) {
        Finish("more than " + std::to_string(MaxPieces) + " pieces live", true);
        return;
    }

    const LevelStateType state = levels->LevelState();
    if (state != LevelStateType::Playing) {
        // wait is 0 only on the first frame of a waiting period, so a win that stays on screen for
        // many frames adds one finish.
        if (state == LevelStateType::Won && wait == 0)
            ++finishes;
        if (++wait >= ThinkFrames) {
            wait = 0;
            course->Continue();
            // Restarts the stall clock, otherwise the time spent waiting would count as time
            // without progress.
            lastProgressTime = Time::time();
        }
        return;
    }

    const float distance = course->Distance();
    // Tested before the fall and stall checks, so a run that has covered the distance passes even
    // if it falls in the same frame.
    if (distance >= Metres) {
        Finish("", false);
        return;
    }
    // Progress counts in steps of more than half a metre from the last mark, so jitter on the spot
    // does not hold off the stall check. From a mark of 10 m, 10.4 m changes nothing and 10.6 m
    // becomes the new mark.
    if (distance > bestDistance + 0.5f) {
        bestDistance = distance;
        lastProgressTime = Time::time();
    }
    const std::string where = std::to_string(static_cast<int>(distance)) + " m";
    if (course->Runner->Position().y < -10.f) {
        Finish("the runner fell off the track at " + where, true);
        return;
    }
    if (Time::time() - lastProgressTime > StallSeconds) {
        Finish("the runner stopped at " + where, true);
        return;
    }
    if (auto* slide = course->Runner->Owner().GetComponent<MoverSlideInput>())
        Steer(*slide);
}

// Turns the sideways gap to the target into a finger move. With no coin in range the target is x =
// 0.
void RunnerAutoplayBot::Steer(MoverSlideInput& slide) {
    const glm::vec3 runner = slide.GetTransform().Position();
    float targetX = 0.f;
    float nearest = kLookAhead;
    for (const DemoRunnerPickup* pickup : FindAll<DemoRunnerPickup>()) {
        const glm::vec3 p = pickup->GetTransform().Position();
        const float ahead = p.z - runner.z;
        // Finish pickups are skipped, as are coins less than half a metre ahead. nearest shrinks
        // with each match, so of coins 18 m and 10 m ahead the one at 10 m wins in either order.
        if (!pickup->Finish && ahead > 0.5f && ahead < nearest) {
            nearest = ahead;
            targetX = p.x;
        }
    }
    // The inverse of the slide's scaling, from world units to inches; the floor of 0.01 keeps a
    // zero sensitivity from dividing by zero.
    const float inches = (targetX - runner.x) / (MoverSlideInput::kUnitsPerInch * std::max(slide.Sensitivity, 0.01f));
    slide.OnInputMove({std::clamp(inches, -FingerSpeed, FingerSpeed), 0.f});
}

void RunnerAutoplayBot::Finish(const std::string& why, bool fail) {
    // From here OnUpdate returns at once, so the summary is written a single time even if more
    // frames run before the quit.
    finished = true;
    failed = fail;
    const DemoRunnerCourse* course = FindFirst<DemoRunnerCourse>();
    const Ref<ScoreManager> score = ScoreManager::Instance();
    std::ostringstream line;
    line << "runner: " << static_cast<int>(course ? course->Distance() : 0.f) << " m in " << Time::frameCount()
         << " frames, score " << (score ? score->Score() : 0) << ", " << finishes << " finishes, at most "
         << mostPieces << " pieces live";
    if (fail)
        line << "; failed: " << why;
    if (errors > 0)
        line << "; errors logged: " << errors;
    if (Output)
        Output(line.str());
    else
        Log::Info(line.str());
    World::Current().RequestQuit();
}

} // namespace volley
