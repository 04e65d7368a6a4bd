/*
 * Checks the order and timing of a frame: how many physics steps run, what the clock values read,
 * which phase follows which, and how much time each phase is charged with. The tests put small
 * components and systems into a world, advance it by whole frames, and compare what those recorded
 * with the expected result. Recording goes through pointers or globals that the test owns, because
 * the world creates the components and systems itself. They must therefore be set before the first
 * frame runs.
 */
#include "engine/core/Time.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class StepCounter : public Component {
public:
    int steps = 0;
    // Stays -1 until a step has run, a value that no real delta has.
    float deltaInStep = -1.f;
    std::vector<std::string>* order = nullptr;
    void OnPhysicsStep() override {
        ++steps;
        deltaInStep = Time::deltaTime();
        if (order)
            order->push_back("step");
    }
    void OnUpdate() override {
        if (order)
            order->push_back("update");
    }
    void OnLateUpdate() override {
        if (order)
            order->push_back("late");
    }
};

class OrderSystem : public WorldSystem {
public:
    static constexpr int kFrameOrder = 1000;
    // Used without a null check, unlike the one in StepCounter, so it has to be set before the
    // world runs a frame.
    std::vector<std::string>* order = nullptr;
    void OnFrameBegin(World&) override { order->push_back("begin"); }
    void OnPhysicsStep(World&, float) override { order->push_back("physics"); }
    void OnInput(World&) override { order->push_back("input"); }
    void OnAdvance(World&, float, float) override { order->push_back("advance"); }
    void OnCameraRig(World&) override { order->push_back("camera"); }
    void OnLayout(World&) override { order->push_back("layout"); }
    void OnRender(World&) override { order->push_back("render"); }
    void OnFrameEnd(World&) override { order->push_back("end"); }
};

TEST(FrameLoop, FixedStepsPerSecondFollowTimeScaleAndNeverHang) {
    struct Case {
        float timeScale;
        float fixedDeltaTime;
        int expectedSteps; // over 60 frames of 1/60 s
    };
    // 60 frames of 1/60 s are one real second, so the count is timeScale / fixedDeltaTime: 0.5 /
    // 0.02 = 25 and 0.1 / 0.002 = 50. The two zero rows cover a scaled time that stands still and
    // a step that could never use up the time.
    const Case cases[] = {
        {1.f, 0.02f, 50},
        {0.5f, 0.02f, 25},
        {0.f, 0.02f, 0},  // time scale 0: no step and no hang
        {1.f, 0.f, 0},    // no fixed step at all
        {0.1f, 0.002f, 50}, // slow motion with the step scaled alike keeps the steps per real second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " fixed " << c.fixedDeltaTime);
        TestWorld world;
        StepCounter& counter = world.Add<StepCounter>();
        world.GetTime().timeScale = c.timeScale;
        world.GetTime().fixedDeltaTime = c.fixedDeltaTime;
        world.Step(60);
        // One step either way is allowed, since the summed frame times may end just short of or
        // just past a step boundary.
        EXPECT_NEAR(counter.steps, c.expectedSteps, 1);
        if (c.expectedSteps > 0) {
            EXPECT_FLOAT_EQ(counter.deltaInStep, c.fixedDeltaTime) << "deltaTime reads the fixed step inside it";
        }
    }
}

TEST(FrameLoop, TimeValuesOfTheVirtualClock) {
    TestWorld world;
    world.GetTime().timeScale = 0.5f;
    world.Step(30);
    // 30 frames of 1/60 s give 0.5 s of real and unscaled time, and half of that, 0.25 s, of
    // scaled time.
    const TimeState& t = world.GetTime();
    EXPECT_EQ(t.frameCount, 30);
    EXPECT_NEAR(t.realtime, 0.5, 1e-9);
    EXPECT_NEAR(t.unscaledTime, 0.5, 1e-5);
    EXPECT_NEAR(t.time, 0.25, 1e-5);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 60.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 60.f);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    const auto wall = Time::WallClockNow();
    world.Step(60);
    EXPECT_NEAR(std::chrono::duration<double>(Time::WallClockNow() - wall).count(), 1.0, 1e-3)
        << "the virtual wall clock moves with virtual time";
}

class JumpingClock : public Clock {
public:
    double now = 0.0;
    double Seconds() override { return now; }
    std::chrono::system_clock::time_point WallNow() override { return {}; }
    bool IsVirtual() const override { return false; }
};

TEST(FrameLoop, LongFramesAreClampedToTheMaximumDelta) {
    WorldOptions options;
    auto clock = std::make_unique<JumpingClock>();
    // Ownership moves into the world below. This pointer stays usable for as long as the world
    // keeps the clock.
    JumpingClock* raw = clock.get();
    options.clock = std::move(clock);
    World world(std::move(options));
    // The clock jumps 5 s in one frame. The frame's delta is cut to 1/3 s, while realtime still
    // reports the full 5 s.
    raw->now = 5.0;
    world.Frame();
    EXPECT_NEAR(world.GetTime().unscaledDeltaTime, 1.f / 3.f, 1e-6);
    EXPECT_NEAR(world.GetTime().realtime, 5.0, 1e-9);
}

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
    std::vector<std::string> order;
    TestWorld world;
    // A step as long as the frame gives one physics step in the single frame, so "step" and
    // "physics" appear once each. Components come before systems here: "step" before "physics",
    // "update" before "advance".
    world.GetTime().fixedDeltaTime = 1.f / 60.f;
    world.Service<OrderSystem>().order = &order;
    world.Add<StepCounter>().order = &order;
    world.Step(1);
    EXPECT_EQ(order, (std::vector<std::string>{"begin", "step", "physics", "input", "update", "advance", "late",
                                               "camera", "layout", "end"}))
        << "render is skipped headless";
}

// Systems that log their advance and, once, make another system from inside it.
std::vector<std::string>* systemLog = nullptr;
template <int Order> class PlacedSystem : public WorldSystem {
public:
    static constexpr int kFrameOrder = Order;
    std::function<void(World&)> during;
    void OnAdvance(World& world, float, float) override {
        systemLog->push_back(std::to_string(Order));
        // The exchange empties the member before the call, so the function runs in the first frame
        // and is not repeated in the second.
        if (auto fn = std::exchange(during, nullptr))
            fn(world);
    }
};

class ClashingSystem : public WorldSystem {
public:
    static constexpr int kFrameOrder = 10;
};

TEST(FrameLoop, SystemsRunAtTheirPlacesWhateverOrderTheyWereMadeIn) {
    std::vector<std::string> log;
    systemLog = &log;
    const auto run = [&](bool reversed) {
        log.clear();
        TestWorld world;
        if (reversed) {
            world.Service<PlacedSystem<30>>();
            world.Service<PlacedSystem<20>>();
            world.Service<PlacedSystem<10>>();
        } else {
            world.Service<PlacedSystem<10>>();
            world.Service<PlacedSystem<20>>();
            world.Service<PlacedSystem<30>>();
        }
        // Made while the one at 20 runs: the one placed after it runs in this very pass, the one
        // before it from the next frame on.
        world.Service<PlacedSystem<20>>().during = [](World& w) {
            // The first frame logs 10, 20, 25, 30, because 25 is still ahead of the running system
            // and 15 is already behind it. The second frame logs 10, 15, 20, 25, 30.
            w.Service<PlacedSystem<25>>();
            w.Service<PlacedSystem<15>>();
        };
        world.Step(2);
        EXPECT_EQ(world.Systems().size(), 5u);
        EXPECT_THROW(world.Service<ClashingSystem>(), std::logic_error) << "its place is taken";
        EXPECT_EQ(world.FindService<ClashingSystem>(), nullptr);
        return log;
    };
    const std::vector<std::string> expected{"10", "20", "25", "30", "10", "15", "20", "25", "30"};
    EXPECT_EQ(run(false), expected);
    EXPECT_EQ(run(true), expected);
    // log is about to go out of scope, and the global must not keep pointing at it.
    systemLog = nullptr;
}

// A phase timer source that the phases below move on by amounts of their own, so each lap can be told
// apart from every other.
double fakeSeconds = 0.0;
double FakeSeconds() { return fakeSeconds; }

// The amounts here and in SpendingSystem are distinct powers of two, so a sum shows which hooks
// went into it. They are small whole numbers, which a double holds exactly, so the test can
// compare with EXPECT_EQ.
class SpendingComponent : public Component {
public:
    void OnPhysicsStep() override { fakeSeconds += 1; }
    void OnUpdate() override { fakeSeconds += 2; }
    void OnLateUpdate() override { fakeSeconds += 4; }
};

class SpendingSystem : public WorldSystem {
public:
    static constexpr int kFrameOrder = 1000;
    void OnFrameBegin(World&) override { fakeSeconds += 8; }
    void OnInput(World&) override { fakeSeconds += 16; }
    void OnAdvance(World&, float, float) override { fakeSeconds += 32; }
    void OnCameraRig(World&) override { fakeSeconds += 64; }
    void OnLayout(World&) override { fakeSeconds += 128; }
    void OnRender(World&) override { fakeSeconds += 256; }
    void OnFrameEnd(World&) override { fakeSeconds += 512; }
};

TEST(FrameLoop, ThePhaseTimerGivesEachPhaseItsOwnTime) {
    for (const bool render : {false, true}) {
        SCOPED_TRACE(render ? "rendering" : "headless");
        TestWorld world(TestWorldOptions{.renderFrames = render});
        world.PhaseTimer().SetSource(FakeSeconds);
        // A frame of 1/50 s equals the fixed step of 0.02 s.
        world.GetTime().targetFrameRate = 50; // one physics step per frame
        world.GetTime().fixedDeltaTime = 0.02f;
        world.Service<SpendingSystem>();
        world.Add<SpendingComponent>();
        world.Step(2); // the component's first frame is behind it
        const FramePhaseTimes& t = world.LastFramePhases();
        EXPECT_EQ(t[FramePhase::Begin], 8);
        EXPECT_EQ(t[FramePhase::Physics], 1);
        EXPECT_EQ(t[FramePhase::Input], 16);
        EXPECT_EQ(t[FramePhase::Update], 2);
        EXPECT_EQ(t[FramePhase::Advance], 32);
        // The camera rig has no phase of its own; its 64 is counted with the late update's 4.
        EXPECT_EQ(t[FramePhase::LateUpdate], 4 + 64);
        EXPECT_EQ(t[FramePhase::Layout], 128);
        EXPECT_EQ(t[FramePhase::Render], render ? 256 : 0);
        EXPECT_EQ(t[FramePhase::End], 512);
        // The ten amounts from 1 to 512 add up to 1023, or 767 without the 256 for rendering. A
        // total over both frames would be about twice that.
        EXPECT_EQ(t.Total(), 1023 - (render ? 0 : 256)) << "only the last frame is kept";
    }
}

} // namespace
