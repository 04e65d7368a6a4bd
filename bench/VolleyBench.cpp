// The cost of the game's own volley: the player rig of content/prefabs/player.json looses its 120
// arrows (content/prefabs/arrow.json) onto ten ragdoll goblins standing around the aim mark, and the
// frames from the release until every arrow has landed are timed. The argument picks the arrows'
// collision detection: 0 discrete, 1 continuous, whose triggers are swept through every step.
#include "engine/core/Assets.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/TestWorld.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/core/TimeScaleManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/ArcherBehaviour.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

using namespace engine;

namespace {

constexpr int kEnemies = 10;
// A volley still in flight after this many frames is cut off, and the frames and kills counted so
// far are reported.
constexpr int kMaxFrames = 600;

// Serves one volley only: frames, kills and launched add up without a reset, so BM_GameVolley
// builds a new run per iteration. archer is a plain pointer to a component of an object in world.
struct VolleyRun {
    TestWorld world;
    volley::ArcherBehaviour* archer = nullptr;
    int kills = 0;
    int frames = 0;

    explicit VolleyRun(CollisionDetectionMode mode) {
        SceneObject& managers = world.CreateObject("Managers");
        managers.AddComponent<arcade::ScoreManager>();
        managers.AddComponent<arcade::LevelManager>();
        managers.AddComponent<arcade::TimeScaleManager>();
        SceneObject& ground = world.CreateObject("Ground");
        ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        SceneObject& level = world.CreateObject("Level");
        SceneObject& player = Instantiate(*Assets::LoadPrefab("prefabs/player"), &level);
        archer = player.Find("Archer")->GetComponent<volley::ArcherBehaviour>();
        const glm::vec3 aim = player.Find("Aim Mark")->GetTransform().Position();
        for (int i = 0; i < kEnemies; ++i) {
            SceneObject& goblin = Instantiate(*Assets::LoadPrefab("prefabs/enemies/ragdoll"), &level);
            // Ten goblins are 36 degrees apart on an ellipse 1.5 by 3 units in radius; the first
            // stands at aim + (1.5, 1, 0).
            const float angle = 6.2831853f * static_cast<float>(i) / kEnemies;
            goblin.GetTransform().SetPosition(aim +
                                              glm::vec3(1.5f * std::cos(angle), 1.f, 3.f * std::sin(angle)));
        }
        world.Step(2);
        arcade::LevelManager::Instance()->StartLevel();
        archer->LoadArrows();
        // The mode is set on the loaded arrows, so this has to come after LoadArrows and before
        // Loose shoots them.
        for (const auto& arrow : archer->CurrentArrows())
            arrow->SetCollisionDetection(mode);
        world.Step(1);
    }

    // Returns the milliseconds spent in the frames alone: Shoot runs before the clock starts and
    // the dead are counted after it stops.
    double Loose() {
        archer->Shoot();
        const auto start = std::chrono::steady_clock::now();
        for (; frames < kMaxFrames && !Landed(); ++frames)
            world.Frame();
        const auto end = std::chrono::steady_clock::now();
        for (auto* enemy : world.FindAll<volley::AIBehaviour>())
            kills += enemy->IsDead() ? 1 : 0;
        return std::chrono::duration<double, std::milli>(end - start).count();
    }

    // Every arrow of the volley has been loosed and has stopped somewhere (or is gone).
    bool Landed() {
        // A loosed arrow is told by its body no longer being kinematic. launched stays set once
        // one has been seen; without it, arrows still waiting on the bow would pass for landed
        // ones and the loop in Loose could end before its first frame.
        bool flying = false;
        for (const auto& arrow : archer->CurrentArrows())
            if (arrow && !arrow->IsKinematic())
                flying = launched = true;
        return launched && !flying;
    }
    bool launched = false;
};

void BM_GameVolley(benchmark::State& state) {
    const auto mode =
        state.range(0) ? CollisionDetectionMode::ContinuousDynamic : CollisionDetectionMode::Discrete;
    double ms = 0.0, frames = 0.0, kills = 0.0;
    for (auto _ : state) {
        VolleyRun run(mode);
        const double elapsed = run.Loose();
        ms += elapsed;
        frames += run.frames;
        kills += run.kills;
        // Manual time is given in seconds, so 250 ms is passed as 0.25. Building the world is left
        // out of it.
        state.SetIterationTime(elapsed / 1000.0);
    }
    const double iterations = static_cast<double>(state.iterations());
    // Total time over total frames, so a longer volley weighs more; the other two counters are
    // means per iteration.
    state.counters["ms_per_frame"] = ms / frames;
    state.counters["frames"] = frames / iterations;
    state.counters["kills"] = kills / iterations;
}
// Each mode runs one volley per repetition, and the three repetitions let the library report a
// mean and a spread.
BENCHMARK(BM_GameVolley)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
