// The frame of the real game with a volley in flight: content/scenes/game.json on a phone-sized screen,
// the autoplay bot takes the first level's archer through a touch, an aim and a release of 120 arrows
// onto the level's enemies, and every frame from the launch until the last arrow has come down is
// timed, split by the World's phase timer, drawn to the Null device. In the same run, a bare Bullet
// world holding a copy of the engine's bodies at the launch (arrows, ragdoll limbs, the ground and the
// rest of the level) takes as many steps of the same lengths, so the physics overhead holds as a ratio
// on a loaded machine. The copy is a snapshot: its kinematic limbs and trigger colliders stand where
// they were, and it does not follow what changes after the launch (arrows sticking, enemies falling as
// ragdolls), so it is the floor of what Bullet alone would spend on these bodies. A second copy does the
// engine's own work in the best arrangement bare Bullet allows (deferred pairs, each arrow's sweep tested
// against its own pairs): `best_ratio` is the engine's physics phase against that.
#include "bench/BulletMirror.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Font.h"
#include "src/autoplay/AutoplayBot.h"
#include "src/gameplay/AimMeterVolley.h"
#include "src/gameplay/ArcherBehaviour.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

using namespace engine;

namespace {

constexpr int kArrows = 120;
constexpr int kMaxAimFrames = 60 * 60;
constexpr int kMaxFlightFrames = 60 * 30;

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct InFlight {
    TestWorld world{TestWorldOptions{.renderFrames = true}};
    volley::ArcherBehaviour* archer = nullptr;

    // Plays up to the launch of a full volley.
    InFlight() {
        world.Input().SetScreenSize({1080, 1920});
        world.Input().SetDpi(400);
        world.LoadScene("scenes/game");
        world.Step(1);
        archer = world.FindFirst<volley::ArcherBehaviour>();
        if (auto* meter = world.FindFirst<volley::AimMeterVolley>())
            meter->SetEnabled(false); // the needle would pick a smaller volley
        archer->NumberOfArrows = kArrows;
        auto& bot = world.CreateObject("Autoplay").AddComponent<volley::AutoplayBot>();
        bot.Output = [](const std::string&) {};
        for (int frame = 0; frame < kMaxAimFrames && !Launched(); ++frame)
            world.Frame();
        if (!Launched())
            throw std::runtime_error("the bot loosed no full volley");
        bot.SetEnabled(false); // one volley; its thinking is no part of the frame
    }

    bool Launched() const {
        const auto& arrows = archer->CurrentArrows();
        if (static_cast<int>(arrows.size()) != kArrows)
            return false;
        for (const auto& arrow : arrows)
            if (!arrow || arrow->IsKinematic())
                return false;
        return true;
    }
    bool Landed() const {
        for (const auto& arrow : archer->CurrentArrows())
            if (arrow && !arrow->IsKinematic())
                return false;
        return true;
    }
};

// Bullet's own step inside the engine's physics phase, from its pre-tick to its post-tick callback:
// the rest of the phase is the engine's work around the step (handlers, poses, contacts, triggers).
struct BulletTicks {
    static inline std::chrono::steady_clock::time_point begun;
    static inline double ms = 0;
    static void Pre(btDynamicsWorld*, btScalar) { begun = std::chrono::steady_clock::now(); }
    static void Post(btDynamicsWorld*, btScalar) {
        ms += Milliseconds(std::chrono::steady_clock::now() - begun);
    }
    static void Watch(btDiscreteDynamicsWorld& world) {
        world.setInternalTickCallback(Pre, nullptr, true);
        world.setInternalTickCallback(Post, nullptr, false);
    }
};

// What the timed frames of one volley add up to, in milliseconds.
struct Split {
    double physics = 0, updates = 0, animation = 0, interface = 0, render = 0, frame = 0;
    double bare = 0, best = 0, bullet = 0;
    int64_t sweepHits = 0;
    int frames = 0;
    uint64_t steps = 0;

    void Add(const FramePhaseTimes& t, double frameMs) {
        physics += 1e3 * t[FramePhase::Physics];
        updates += 1e3 * (t[FramePhase::Begin] + t[FramePhase::Update] + t[FramePhase::LateUpdate] +
                          t[FramePhase::End]);
        animation += 1e3 * t[FramePhase::Advance];
        interface += 1e3 * (t[FramePhase::Input] + t[FramePhase::Layout]);
        render += 1e3 * t[FramePhase::Render];
        frame += frameMs;
        ++frames;
    }
};

void BM_GameFrameVolleyInFlight(benchmark::State& state) {
    Split total;
    volleybench::BulletMirror::Counts bodies;
    int64_t drawCalls = 0;
    double glyphMisses = 0, atlasClears = 0, atlasUploads = 0, atlasTexels = 0;
    for (auto _ : state) {
        InFlight run;
        PhysicsWorld& physics = PhysicsWorld::Of(run.world);
        physics.Flush();
        volleybench::BulletMirror bare(physics.BulletWorld());
        volleybench::BulletMirror best(physics.BulletWorld(),
                                       volleybench::BulletMirror::Arrangement::BestWithSweeps);
        bodies = bare.GetCounts();
        auto& render = run.world.Service<RenderSystem>();
        const int64_t drawsBefore = render.Device().Stats().drawCalls;
        const RenderStats statsBefore = render.Device().Stats();
        const std::shared_ptr<Font> font = Font::Default();
        const uint64_t missesBefore = font ? font->Misses() : 0, clearsBefore = font ? font->Clears() : 0;

        Split split;
        std::vector<float> stepLengths;
        BulletTicks::Watch(physics.BulletWorld());
        BulletTicks::ms = 0;
        for (int frame = 0; frame < kMaxFlightFrames && !run.Landed(); ++frame) {
            const uint64_t stepsBefore = physics.StepCount();
            const auto start = std::chrono::steady_clock::now();
            run.world.Frame();
            split.Add(run.world.LastFramePhases(), Milliseconds(std::chrono::steady_clock::now() - start));
            for (uint64_t s = stepsBefore; s < physics.StepCount(); ++s)
                stepLengths.push_back(Time::fixedDeltaTime());
        }
        split.steps = stepLengths.size();
        split.bullet = BulletTicks::ms;
        drawCalls = (render.Device().Stats().drawCalls - drawsBefore) / std::max(split.frames, 1);
        if (font) {
            glyphMisses += static_cast<double>(font->Misses() - missesBefore);
            atlasClears += static_cast<double>(font->Clears() - clearsBefore);
        }
        atlasUploads += render.Device().Stats().atlasUploads - statsBefore.atlasUploads;
        atlasTexels += static_cast<double>(render.Device().Stats().atlasTexelsUploaded -
                                           statsBefore.atlasTexelsUploaded);

        const auto start = std::chrono::steady_clock::now();
        for (float length : stepLengths)
            bare.Step(length);
        split.bare = Milliseconds(std::chrono::steady_clock::now() - start);
        const auto bestStart = std::chrono::steady_clock::now();
        for (float length : stepLengths)
            best.Step(length);
        split.best = Milliseconds(std::chrono::steady_clock::now() - bestStart);
        split.sweepHits = best.SweepHits();

        state.SetIterationTime(split.frame / 1e3 / std::max(split.frames, 1));
        total.physics += split.physics;
        total.updates += split.updates;
        total.animation += split.animation;
        total.interface += split.interface;
        total.render += split.render;
        total.frame += split.frame;
        total.bare += split.bare;
        total.best += split.best;
        total.sweepHits += split.sweepHits;
        total.bullet += split.bullet;
        total.frames += split.frames;
        total.steps += split.steps;
    }
    const double frames = std::max(total.frames, 1);
    const double steps = static_cast<double>(std::max<uint64_t>(total.steps, 1));
    state.counters["frame_ms"] = total.frame / frames;
    state.counters["physics_ms"] = total.physics / frames;
    state.counters["updates_ms"] = total.updates / frames;
    state.counters["animation_ms"] = total.animation / frames;
    state.counters["interface_ms"] = total.interface / frames;
    state.counters["render_ms"] = total.render / frames;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
    state.counters["steps_per_frame"] = steps / frames;
    state.counters["engine_ms_per_step"] = total.physics / steps;
    state.counters["bare_ms_per_step"] = total.bare / steps;
    state.counters["engine_bullet_ms_per_step"] = total.bullet / steps;
    state.counters["physics_ratio"] = total.physics / total.bare;
    state.counters["best_ms_per_step"] = total.best / steps;
    state.counters["best_ratio"] = total.physics / total.best;
    state.counters["best_sweep_hits"] =
        static_cast<double>(total.sweepHits) / static_cast<double>(state.iterations());
    state.counters["bullet_step_ratio"] = total.bullet / total.bare;
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    const double runs = static_cast<double>(state.iterations());
    state.counters["glyph_misses"] = glyphMisses / runs;
    state.counters["atlas_clears"] = atlasClears / runs;
    state.counters["atlas_uploads"] = atlasUploads / runs;
    state.counters["atlas_texels_uploaded"] = atlasTexels / runs;
    state.counters["dynamic"] = bodies.dynamic;
    state.counters["kinematic"] = bodies.kinematic;
    state.counters["static"] = bodies.fixed;
    state.counters["triggers"] = bodies.triggers;
    state.counters["capsules"] = bodies.capsules;
    state.counters["boxes"] = bodies.boxes;
    state.counters["other_shapes"] = bodies.spheres + bodies.otherShapes;
    state.counters["joints"] = bodies.constraints;
    state.counters["joints_unmirrored"] = bodies.unmirrored;
}
BENCHMARK(BM_GameFrameVolleyInFlight)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
