/*
 * Tests camera shakes from sending to fading out. An ImpulseSource turns its definition into an
 * impulse held by the CameraRigSystem, each world step updates what an ImpulseListener feels, and
 * the impulse leaves the list when its duration is over. The tests read CurrentShake() and the
 * list of impulses after a counted number of frames, so the frame counts are tied to the
 * quarter-second signal that MakeSignal builds. Other checks cover strength, time scale, seeds,
 * adding several impulses together and the envelope by itself.
 */
#include "RigTestSupport.h"
#include "engine/camera/CameraRigSystem.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ShakeSignal.h"
#include "engine/core/Assets.h"
#include "engine/core/Time.h"

#include <memory>
#include <vector>

namespace engine {
namespace {

using camerarigtest::ExpectNear;

// A quarter-second shake: 0.05 s up, 0.1 s held, 0.1 s down.
std::shared_ptr<ShakeSignal> MakeSignal(std::vector<ShakeOctave> position,
                                        std::vector<ShakeOctave> rotation) {
    auto signal = Assets::Create<ShakeSignal>();
    signal->Position = std::move(position);
    signal->Rotation = std::move(rotation);
    signal->Attack = 0.05f;
    signal->Sustain = 0.1f;
    signal->Decay = 0.1f;
    return signal;
}

std::shared_ptr<ShakeSignal> PositionShake() {
    return MakeSignal({{12.f, {0.2f, 0.3f, 0.1f}}, {29.f, {0.05f, 0.05f, 0.f}}}, {});
}
// Has no position octaves, just as PositionShake has no rotation octaves. A test can thus tell
// from the part that moves which signal is playing.
std::shared_ptr<ShakeSignal> RotationShake() {
    return MakeSignal({}, {{8.f, {2.f, 1.f, 3.f}}});
}

// Compares exactly, so a listener must return to true zero after a shake and not just to a tiny
// remainder.
bool IsZero(const ShakeSample& s) {
    return s.position == glm::vec3(0.f) && s.rotation == glm::vec3(0.f);
}

class ImpulseTest : public ::testing::Test {
protected:
    ImpulseSource& AddSource(std::shared_ptr<ShakeSignal> signal, glm::vec3 position = {0, 0, 0}) {
        SceneObject& o = world_.CreateObject("Impulse Source");
        o.GetTransform().SetPosition(position);
        auto& source = o.AddComponent<ImpulseSource>();
        source.Definition.RawSignal = std::move(signal);
        // A distance of 0 turns the fading with distance off, so the listener feels the full shake
        // wherever it stands.
        source.Definition.DissipationDistance = 0.f;
        return source;
    }
    ImpulseListener& AddListener(glm::vec3 position = {0, 0, 0}) {
        SceneObject& o = world_.CreateObject("Listener");
        o.GetTransform().SetPosition(position);
        return o.AddComponent<ImpulseListener>();
    }
    CameraRigSystem& Rig() { return world_.Service<CameraRigSystem>(); }

    TestWorld world_;
};

// The pose must come back bit for bit after a shake, whoever places the camera. Comparing local
// values with EXPECT_EQ matters here: a tolerance would hide a small error that adds up over many
// shakes.
TEST(ImpulseShakeTest, ShakesForItsDurationAndThenThePoseReturnsExactly) {
    struct Case {
        const char* name;
        bool driveWithBrain;
        bool parented;
    };
    const std::vector<Case> cases{{"a camera nobody else moves", false, false},
                                  {"a camera placed by a brain every frame", true, false},
                                  {"a camera under a turned, scaled parent", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        SceneObject& rigRoot = world.CreateObject("Rig");
        // This object exists in all three cases but is the camera's parent just in the last one,
        // where its turn and its scale of 2 make local and world values differ.
        rigRoot.GetTransform().SetPosition({3, -1, 2});
        rigRoot.GetTransform().SetEulerAngles({0, 33, 0});
        rigRoot.GetTransform().SetLocalScale({2, 2, 2});
        SceneObject& cameraObject = world.CreateObject("Camera", c.parented ? &rigRoot : nullptr);
        cameraObject.AddComponent<Camera>();
        auto& listener = cameraObject.AddComponent<ImpulseListener>();
        Transform& t = cameraObject.GetTransform();
        t.SetLocalPosition({1.25f, 2.5f, -7.75f});
        t.SetLocalEulerAngles({12, 30, 0});
        if (c.driveWithBrain) {
            // Without a blend the brain puts the camera straight at the view's pose. The view
            // below repeats the camera's own numbers, so the resting pose is the same with and
            // without a brain.
            cameraObject.AddComponent<CameraBrain>().DefaultBlend = 0.f;
            SceneObject& viewObject = world.CreateObject("View");
            viewObject.GetTransform().SetPosition({1.25f, 2.5f, -7.75f});
            viewObject.GetTransform().SetEulerAngles({12, 30, 0});
            viewObject.AddComponent<CameraView>();
        }
        auto& source = world.CreateObject("Source").AddComponent<ImpulseSource>();
        source.Definition.RawSignal = MakeSignal({{12.f, {0.2f, 0.3f, 0.1f}}}, {{8.f, {2.f, 1.f, 3.f}}});
        // The resting pose is read after two steps, so that in the brain case it is the pose the
        // brain has set and not the one typed in above.
        world.Step(2);
        const glm::vec3 restPosition = t.LocalPosition();
        const glm::quat restRotation = t.LocalRotation();

        source.GenerateImpulse();
        // The impulse is in the list as soon as it is sent, before any step.
        ASSERT_EQ(world.Service<CameraRigSystem>().Impulses().size(), 1u);
        for (int frame = 1; frame <= 14; ++frame) { // 14 frames of 1/60 s fall inside the 0.25 s
            world.Step(1);
            EXPECT_FALSE(IsZero(listener.CurrentShake())) << "frame " << frame;
            EXPECT_NE(t.LocalPosition(), restPosition) << "frame " << frame;
        }
        // This makes 16 frames, about 0.267 s. Frame 15 falls right on the end of the 0.25 s,
        // where rounding could go either way, so nothing is checked there.
        world.Step(2);
        EXPECT_TRUE(world.Service<CameraRigSystem>().Impulses().empty())
            << "an impulse ends after its duration";
        EXPECT_TRUE(IsZero(listener.CurrentShake()));
        EXPECT_EQ(t.LocalPosition(), restPosition);
        EXPECT_EQ(t.LocalRotation(), restRotation);
    }
}

TEST_F(ImpulseTest, TheSignalIsTakenWhenTheImpulseIsSentSoSwappingItChangesOnlyLaterShakes) {
    ImpulseListener& listener = AddListener();
    const auto positional = PositionShake();
    const auto rotational = RotationShake();
    ImpulseSource& source = AddSource(positional);
    source.GenerateImpulse();
    // Three frames are 0.05 s, the end of the attack, where the shake has its full strength.
    world_.Step(3);
    EXPECT_NE(listener.CurrentShake().position, glm::vec3(0));
    EXPECT_EQ(listener.CurrentShake().rotation, glm::vec3(0));

    source.Definition.RawSignal = rotational;
    // The first impulse is now 0.1 s old and still running, so a rotation here could come just
    // from the signal swapped in.
    world_.Step(3);
    EXPECT_EQ(listener.CurrentShake().rotation, glm::vec3(0)) << "the impulse in flight keeps its shape";
    // Brings the total to 26 frames, long past the 15 the shake lasts. The second impulse is then
    // felt alone.
    world_.Step(20);
    ASSERT_TRUE(Rig().Impulses().empty());

    source.GenerateImpulse();
    world_.Step(3);
    EXPECT_EQ(listener.CurrentShake().position, glm::vec3(0));
    EXPECT_NE(listener.CurrentShake().rotation, glm::vec3(0));

    source.Definition.RawSignal = nullptr;
    // Lets the second impulse run out first. Otherwise the list would not be empty, and the check
    // below could not show that a source without a signal sends nothing.
    world_.Step(20);
    source.GenerateImpulse();
    EXPECT_TRUE(Rig().Impulses().empty()) << "no signal, no impulse";
}

// The shake a listener feels 6 frames after one impulse, in a World of its own, with the same seed each
// time so that only the settings differ.
ShakeSample FeltShake(float force, float distance, float dissipation, float amplitudeGain) {
    TestWorld world;
    auto& listener = world.CreateObject("Listener").AddComponent<ImpulseListener>();
    listener.GetTransform().SetPosition({0, 0, distance});
    auto& source = world.CreateObject("Source").AddComponent<ImpulseSource>();
    source.Seed = 7;
    source.Definition.RawSignal = MakeSignal({{12.f, {0.2f, 0.3f, 0.1f}}}, {{8.f, {2.f, 1.f, 3.f}}});
    source.Definition.DissipationDistance = dissipation;
    source.Definition.AmplitudeGain = amplitudeGain;
    source.GenerateImpulse(force);
    // Six frames are 0.1 s, in the held part between 0.05 and 0.15 s, so the envelope is 1 and
    // does not affect the comparison.
    world.Step(6);
    return listener.CurrentShake();
}

// The expected scale is force × gain × (1 - distance / dissipation), not below 0. A gain of 3 at
// distance 5 of 10 gives 1 × 3 × 0.5 = 1.5. A dissipation distance of 0 means no fading at all, so
// it must not be used as a divisor.
TEST(ImpulseStrengthTest, DistanceAttenuatesAndForceAndGainScaleTheShake) {
    struct Case {
        const char* name;
        float force, distance, dissipation, amplitudeGain;
        float expectedScale;
    };
    const std::vector<Case> cases{
        {"at the source", 1, 0, 10, 1, 1.f}, {"a quarter of the way out", 1, 2.5f, 10, 1, 0.75f},
        {"halfway out", 1, 5, 10, 1, 0.5f},  {"at the dissipation distance", 1, 10, 10, 1, 0.f},
        {"beyond it", 1, 40, 10, 1, 0.f},    {"no dissipation distance: felt everywhere", 1, 1000, 0, 1, 1.f},
        {"double force", 2, 0, 10, 1, 2.f},  {"amplitude gain and distance", 1, 5, 10, 3, 1.5f},
    };
    // The reference for all cases: force 1, gain 1 and no distance. It must not be zero, or every
    // comparison below would be zero against zero and prove nothing.
    const ShakeSample unit = FeltShake(1, 0, 10, 1);
    ASSERT_FALSE(IsZero(unit));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShakeSample felt = FeltShake(c.force, c.distance, c.dissipation, c.amplitudeGain);
        ExpectNear(felt.position, unit.position * c.expectedScale, 1e-5f, "position");
        ExpectNear(felt.rotation, unit.rotation * c.expectedScale, 1e-4f, "rotation");
    }
}

// At half speed a frame of 1/60 s adds 1/120 s of game time, so 0.25 s takes 30 frames. In
// unscaled time it takes 15.
TEST_F(ImpulseTest, ShakesSlowDownWithGameTimeUnlessUnscaled) {
    struct Case {
        const char* name;
        bool unscaled;
        int expectedFrames; // frames with a live impulse for a 0.25 s shake at half speed
    };
    const std::vector<Case> cases{{"scaled time: twice as long", false, 30},
                                  {"unscaled time: as long", true, 15}};
    AddListener();
    ImpulseSource& source = AddSource(PositionShake());
    Time::SetTimeScale(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.Definition.UnscaledTime = c.unscaled;
        source.GenerateImpulse();
        int frames = 0;
        // The limit of 100 frames ends the loop if an impulse never expires, and the count then
        // fails the check instead of hanging the test.
        while (!Rig().Impulses().empty() && frames < 100) {
            world_.Step(1);
            ++frames;
        }
        // One frame either way is allowed, as the summed frame times may land just before or just
        // after the duration.
        EXPECT_NEAR(frames, c.expectedFrames, 1);
    }
}

TEST(ImpulseSeedTest, OneSeedReplaysTheSameShakesAndImpulsesOfOneSourceDiffer) {
    // Returns 28 samples, 14 for each of two impulses, from a new world, so nothing but the seed
    // can differ between two calls.
    auto record = [](int seed) {
        TestWorld world;
        auto& listener = world.CreateObject("Listener").AddComponent<ImpulseListener>();
        auto& source = world.CreateObject("Source").AddComponent<ImpulseSource>();
        source.Seed = seed;
        source.Definition.RawSignal = PositionShake();
        std::vector<glm::vec3> shakes;
        for (int impulse = 0; impulse < 2; ++impulse) {
            source.GenerateImpulse();
            for (int i = 0; i < 14; ++i) {
                world.Step(1);
                shakes.push_back(listener.CurrentShake().position);
            }
            // Sixteen frames outlast the 0.25 s shake, so the first impulse is gone before the
            // second is sent and the two halves do not mix.
            world.Step(2);
        }
        return shakes;
    };
    const std::vector<glm::vec3> first = record(3);
    // Equal seeds must give identical floats, without a tolerance.
    EXPECT_EQ(record(3), first);
    EXPECT_NE(record(4), first);
    const std::vector<glm::vec3> one(first.begin(), first.begin() + 14);
    const std::vector<glm::vec3> two(first.begin() + 14, first.end());
    EXPECT_NE(one, two) << "each impulse draws its own phases";
}

TEST_F(ImpulseTest, ImpulsesFromSeveralSourcesAddUp) {
    ImpulseListener& listener = AddListener();
    ImpulseSource& a = AddSource(PositionShake());
    ImpulseSource& b = AddSource(RotationShake());
    a.GenerateImpulse();
    b.GenerateImpulse();
    world_.Step(4);
    const CameraRigSystem& rig = Rig();
    ASSERT_EQ(rig.Impulses().size(), 2u);
    const TimeState& time = world_.GetTime();
    // The samples are taken at the listener's position with the time of the last step, the same
    // moment at which the listener took its own.
    ShakeSample expected = rig.Impulses()[0].SampleAt({0, 0, 0}, time);
    expected += rig.Impulses()[1].SampleAt({0, 0, 0}, time);
    ExpectNear(listener.CurrentShake().position, expected.position, 1e-6f);
    ExpectNear(listener.CurrentShake().rotation, expected.rotation, 1e-6f);
    // One source moves just the position and the other just the rotation. Both sums being nonzero
    // proves that both impulses took part.
    EXPECT_NE(expected.position, glm::vec3(0));
    EXPECT_NE(expected.rotation, glm::vec3(0));
}

TEST(ShakeSignalTest, TheEnvelopeRisesHoldsAndFallsAndFitsShorterImpulses) {
    ShakeSignal signal;
    signal.Attack = 0.1f;
    signal.Sustain = 0.2f;
    signal.Decay = 0.2f;
    struct Case {
        float t, duration, expected;
    };
    // On the way down, t = 0.4 of 0.5 gives (0.5 - 0.4) / 0.2 = 0.5. In 0.15 s, attack and decay
    // (0.3 s together) are halved and nothing is held, so t = 0.1 gives (0.15 - 0.1) / 0.1 = 0.5.
    // A longer impulse is held for longer: at 0.5 s of 2 s the value is still 1. A duration of 0
    // must give 0 and not a division by zero.
    const std::vector<Case>
        cases{
            {-0.01f, 0.5f, 0.f}, {0.f, 0.5f, 0.f},   {0.05f, 0.5f, 0.5f}, {0.1f, 0.5f, 1.f},
            {0.3f, 0.5f, 1.f},   {0.4f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.f},   {0.7f, 0.5f, 0.f},
            {0.05f, 0.15f, 1.f}, // attack and decay squeezed to 0.05 and 0.1: the peak is at 0.05
            {0.1f, 0.15f, 0.5f}, {0.5f, 2.f, 1.f},   {0.f, 0.f, 0.f},
        };
    for (const Case& c : cases)
        EXPECT_NEAR(signal.Envelope(c.t, c.duration), c.expected, 1e-5f)
            << "t " << c.t << " of " << c.duration;
    EXPECT_FLOAT_EQ(signal.Duration(), 0.5f);
}

} // namespace
} // namespace engine
