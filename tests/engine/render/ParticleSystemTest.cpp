/*
 * Checks particle systems and trails by stepping a test world at 60 frames per second and counting
 * what is alive. Each particle test has Make configure a system before it wakes, then steps whole
 * frames and compares counts worked out from rate, bursts and lifetime. Others follow the end of
 * an effect: when it stops playing, what its stop action does to the object, and whether a run
 * that draws nothing ends on the same frame as a drawn one.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // Made on an inactive object so the settings are in place before play on awake.
    ParticleSystem& Make(const std::function<void(ParticleSystem&)>& setup) {
        // Deactivate, add, set up, activate: the order matters, because activation is what starts
        // a system that plays on awake. Settings such as a burst at 0 would come too late if the
        // object were active from the start.
        SceneObject& o = world_.CreateObject("Effect");
        o.SetActive(false);
        ParticleSystem& ps = o.AddComponent<ParticleSystem>();
        setup(ps);
        o.SetActive(true);
        return ps;
    }
    TestWorld world_; // 60 frames per second
};

TEST_F(ParticleSystemTest, CountsOverTimeFollowRateLifetimeAndLooping) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.RateOverTime = 30.f;
        p.StartLifetime = 1.01f; // off the frame grid, so no particle dies on a boundary
        p.Duration = 2.f;
        p.Loop = true;
    });
    EXPECT_TRUE(ps.isPlaying()) << "plays on awake";
    world_.Step(30);
    // 30 particles per second over 30 / 60 s make 15.
    EXPECT_EQ(ps.particleCount(), 15);
    world_.Step(30);
    EXPECT_EQ(ps.particleCount(), 30) << "none has lived its lifetime yet";
    world_.Step(120);
    // 30 per second times 1.01 s is 30.3, so the count may stand at 30 or 31 depending on the
    // frame; hence the tolerance of one.
    EXPECT_NEAR(ps.particleCount(), 30, 1) << "steady state across cycles: rate times lifetime";
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, AOneShotEmitsItsBurstsThenFinishesWhenTheLastParticleDies) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.RateOverTime = 0.f;
        p.Bursts = {{0.f, 12}, {0.5f, 5}};
        p.StartLifetime = 0.75f;
        p.Duration = 1.f;
        p.Loop = false;
    });
    world_.Step(1);
    EXPECT_EQ(ps.particleCount(), 12) << "a burst at 0 fires in the first frame";
    // 31 frames are about 0.517 s: the burst at 0.5 s has just added its 5 to the 12, which live
    // until about 0.75 s.
    world_.Step(30);
    EXPECT_EQ(ps.particleCount(), 17);
    world_.Step(20); // 0.85 s: the first burst is gone
    EXPECT_EQ(ps.particleCount(), 5);
    EXPECT_TRUE(ps.isEmitting()) << "within its one-second cycle";
    world_.Step(30); // 1.35 s
    EXPECT_FALSE(ps.isEmitting()) << "past its duration";
    // The second burst was born at about 0.5 s and lived 0.75 s, so it was gone by about 1.25 s.
    // With emission over and no particle left, the system stops playing by itself.
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    world_.Step(1);
    EXPECT_EQ(ps.particleCount(), 12) << "Play starts a new cycle with its bursts";
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndLetsParticlesFinishUnlessCleared) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.RateOverTime = 60.f;
        p.StartLifetime = 0.51f;
    });
    world_.Step(20);
    EXPECT_EQ(ps.particleCount(), 20) << "one per frame";
    ps.Stop();
    world_.Step(15);
    // No new particles; the ones from frames 1 to 4 have passed 0.51 s by frame 35.
    EXPECT_EQ(ps.particleCount(), 16);
    // Playing and emitting are separate states: after Stop the system still counts as playing
    // while old particles live.
    EXPECT_TRUE(ps.isPlaying());
    // The last particle was born at frame 20 and lives 0.51 s, about 31 frames, so all are gone
    // well before frame 65.
    world_.Step(30);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    world_.Step(10);
    // With true the particles go at once, so the checks below need no further step.
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleSystemTest, NotPlayingOnAwakeEmitsNothingAndTheCapHolds) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        p.PlayOnAwake = false;
        p.RateOverTime = 600.f;
        p.MaxParticles = 50;
    });
    world_.Step(10);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    ps.Play();
    world_.Step(10);
    // 600 per second is 10 a frame, so ten frames would give 100 without the cap of 50.
    EXPECT_EQ(ps.particleCount(), 50);
}

TEST_F(ParticleSystemTest, ParticlesMoveAtStartSpeedAndFallWithGravity) {
    ParticleSystem& ps = Make([](ParticleSystem& p) {
        // With no rate and no play on awake, the particle from Emit is the only one, and it has to
        // be simulated although the system was never started.
        p.RateOverTime = 0.f;
        p.StartSpeed = 2.f;
        p.ShapeAngle = 0.f;
        p.GravityModifier = 1.f;
        p.PlayOnAwake = false;
    });
    // Has to come before Emit, so that the particle starts at a height of 10.
    ps.GetTransform().SetPosition({0, 10, 0});
    ps.Emit(1);
    world_.Step(60);
    ASSERT_EQ(ps.particleCount(), 1);
    const auto& p = ps.Particles().front();
    EXPECT_NEAR(p.position.z, 2.f, 1e-3f) << "along the transform's +z";
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    // Updating the speed before the position falls too far by about half a step's worth of speed:
    // 9.81 / 60 / 2 is about 0.08, inside the 0.1 allowed.
    EXPECT_NEAR(p.position.y, 10.f - 0.5f * 9.81f, 0.1f) << "semi-implicit steps land near the exact fall";
}

TEST_F(ParticleSystemTest, ADisabledSystemDoesNotAdvance) {
    ParticleSystem& ps = Make([](ParticleSystem& p) { p.RateOverTime = 60.f; });
    world_.Step(10);
    ps.SetEnabled(false);
    world_.Step(10);
    // Ten particles from the first ten frames; while disabled the system neither emits nor ages
    // them.
    EXPECT_EQ(ps.particleCount(), 10);
}

TEST(TrailRendererTest, KeepsPointsForItsTimeAndDropsOlderOnes) {
    TestWorld world;
    TrailRenderer& trail = world.Add<TrailRenderer>("Arrow");
    trail.Time = 0.26f;
    // Smaller than the 0.1 moved per frame, so each frame of the flight adds a point.
    trail.MinVertexDistance = 0.05f;
    for (int i = 0; i < 30; ++i) {
        trail.GetTransform().SetPosition({0, 0, 0.1f * static_cast<float>(i)});
        world.Step(1);
    }
    // 0.26 s at 60 frames per second: the point of this frame and 15 older ones.
    EXPECT_EQ(trail.positionCount(), 16);
    // Index 0 is the newest point: the last position set was 0.1 * 29 = 2.9.
    EXPECT_NEAR(trail.GetPosition(0).z, 2.9f, 1e-4f);
    world.Step(30); // standing still: old points age out, the head stays
    EXPECT_EQ(trail.positionCount(), 1);
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST_F(ParticleSystemTest, TheDestroyStopActionRemovesTheObjectOnceTheLastParticleIsGone) {
    struct Case {
        const char* name;
        ParticleStopAction action;
        bool loop;
        bool destroyed;
    };
    const Case cases[] = {
        {"one-shot, destroy", ParticleStopAction::Destroy, false, true},
        {"one-shot, none", ParticleStopAction::None, false, false},
        {"looping, destroy", ParticleStopAction::Destroy, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem& ps = Make([&](ParticleSystem& p) {
            p.RateOverTime = 0.f;
            p.Bursts = {{0.f, 4}};
            p.StartLifetime = 0.51f;
            p.Duration = 0.25f;
            p.Loop = c.loop;
            p.StopAction = c.action;
        });
        SceneObject& child = world_.CreateObject("Piece", &ps.Owner());
        // Refs rather than plain pointers, since the objects may be destroyed during the steps
        // below and a Ref then tests as false.
        const Ref<SceneObject> effect(&ps.Owner()), piece(&child);
        world_.Step(30); // 0.5 s: emission is over, the particles are not
        EXPECT_TRUE(effect) << "still playing";
        // Frame 32 is about 0.533 s, past the 0.51 s lifetime of the burst. The looping system has
        // started new cycles by then, so it has not ended and its stop action does not apply.
        world_.Step(2);
        EXPECT_EQ(!effect, c.destroyed);
        EXPECT_EQ(!piece, c.destroyed) << "the children go with it";
        // Objects that outlived their case are removed here, and the step after lets that happen
        // before the next case begins.
        if (effect)
            world_.Destroy(effect.Get());
        world_.Step(1);
    }
}

TEST_F(ParticleSystemTest, StopAndClearApplyTheStopActionOnlyToASystemThatWasPlaying) {
    ParticleSystem& idle = Make([](ParticleSystem& p) {
        p.PlayOnAwake = false;
        p.StopAction = ParticleStopAction::Destroy;
    });
    const Ref<SceneObject> idleObject(&idle.Owner());
    idle.Stop();
    idle.Clear();
    // Gives a destruction that was wrongly requested a frame to take effect, so the check below
    // would notice it.
    world_.Step(1);
    EXPECT_TRUE(idleObject) << "it never played";

    ParticleSystem& playing = Make([](ParticleSystem& p) { p.StopAction = ParticleStopAction::Destroy; });
    const Ref<SceneObject> playingObject(&playing.Owner());
    world_.Step(5);
    // Stopping with clearing leaves nothing to wait for, so the running system ends here and its
    // Destroy action applies; the object is gone after the next step.
    playing.Stop(true);
    world_.Step(1);
    EXPECT_FALSE(playingObject);
}

// A run that never draws keeps only what the world can see of an effect: how many particles live and
// when it ends, frame for frame the same as a drawn run; a trail keeps no points.
TEST(UndrawnEffectsTest, ParticlesEndWhenDrawnOnesDoAndTrailsKeepNothing) {
    struct Seen {
        std::vector<int> particles; // per frame, while the effect lives
        int trailPoints = 0;        // the most the trail held
    };
    auto play = [](bool pictureless) {
        TestWorld world;
        // Set before the effect is created, so the whole run goes by under one setting.
        world.Service<RenderSystem>().SetPictureless(pictureless);
        SceneObject& o = world.CreateObject("Effect");
        o.SetActive(false);
        ParticleSystem& ps = o.AddComponent<ParticleSystem>();
        ps.RateOverTime = 20.f;
        ps.Bursts = {{0.1f, 6}};
        ps.StartLifetime = 0.4f;
        ps.Duration = 0.5f;
        ps.Loop = false;
        ps.StopAction = ParticleStopAction::Destroy;
        TrailRenderer& trail = o.AddComponent<TrailRenderer>();
        o.SetActive(true);
        const Ref<ParticleSystem> effect(&ps);
        const Ref<TrailRenderer> streak(&trail);
        Seen seen;
        // 90 frames are 1.5 s, while emission ends at 0.5 s and the last particle at about 0.9 s,
        // so the bound is met only if the effect fails to end.
        for (int frame = 0; frame < 90 && effect; ++frame) {
            effect->GetTransform().SetPosition({0.f, 0.f, 0.25f * static_cast<float>(frame)});
            world.Step(1);
            // The step may have destroyed the object, and then neither Ref may be followed.
            // Leaving before the push also makes the list's length the number of frames the effect
            // lived, so comparing two lists compares their ends too.
            if (!effect)
                break;
            seen.particles.push_back(effect->particleCount());
            seen.trailPoints = std::max(seen.trailPoints, streak->positionCount());
        }
        EXPECT_FALSE(effect) << "the one-shot ends within the run";
        return seen;
    };
    const Seen drawn = play(false), undrawn = play(true);
    EXPECT_EQ(undrawn.particles, drawn.particles);
    // Makes sure the drawn run really had a trail; otherwise the zero below would prove nothing.
    EXPECT_GT(drawn.trailPoints, 2);
    EXPECT_EQ(undrawn.trailPoints, 0);
}

} // namespace
} // namespace engine
