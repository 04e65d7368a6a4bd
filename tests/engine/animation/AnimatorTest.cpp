/*
 * Plays a small controller, written as JSON into a temporary content folder, on a two-object scene
 * and reads back poses, state names, times and log counts. The fixture builds a fresh scene for
 * each of its tests; the tests then set parameters or jump to states and advance time, through
 * whole frames with world_.Step or by hand with Update. The expected numbers follow from the
 * curves in the JSON and a frame of 1/60 s, so 15 frames are 0.25 s. Changing a key, a length or a
 * threshold in that text means working out the numbers in the tests again. The last test stands
 * apart and feeds in a controller whose references do not resolve.
 */
#include "engine/animation/Animator.h"

#include "../core/TempContent.h"
#include "CanvasGroupStandIn.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Color.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace animatortest {

using animationtest::CanvasGroup;
ENGINE_COMPONENT(CanvasGroup);

// A state without a "Clip" plays the clip of its own name, as Idle and Run do, while Opening names
// Open. A curve without a "Path" drives the animator's own object. Open's scale and alpha keys end
// at 0.5 though the clip lasts 1, so their last values hold over the second half. Its last three
// curves aim at a child that does not exist, an int field and an unknown field: they must neither
// fail the load nor disturb the other curves. Run gives no "Length", so its length comes from its
// last key, at 2.
constexpr const char* kController = R"({"type": "AnimatorController",
  "Parameters": [{"Name": "Open", "Type": "Bool"}, {"Name": "Poke", "Type": "Trigger"},
                 {"Name": "Mode", "Type": "Int"}, {"Name": "Speed", "Type": "Float"}],
  "Layers": [
    {"Name": "Base", "DefaultState": "Idle",
     "States": [
       {"Name": "Idle", "Transitions": [
          {"To": "Opening", "Conditions": [{"Parameter": "Open"}]},
          {"To": "Run", "Conditions": [{"Parameter": "Speed", "Mode": "Greater", "Threshold": 0.5}]}]},
       {"Name": "Opening", "Clip": "Open", "Transitions": [
          {"To": "Idle", "HasExitTime": true, "ExitTime": 1, "Conditions": [{"Parameter": "Open", "Mode": "IfNot"}]}]},
       {"Name": "Run"},
       {"Name": "Special"}],
     "AnyState": [{"To": "Special", "Conditions": [{"Parameter": "Poke"}, {"Parameter": "Mode", "Mode": "Equals", "Threshold": 2}]}]},
    {"Name": "Tint", "States": [{"Name": "Pulse"}]}
  ],
  "Clips": [
    {"Name": "Idle", "Curves": [{"Path": "Body", "Field": "Position", "Keys": [{"Time": 0, "Value": [0, 0, 0]}]}]},
    {"Name": "Open", "Length": 1,
     "Curves": [
       {"Path": "Body", "Field": "Position", "Interpolation": "Linear",
        "Keys": [{"Time": 0, "Value": [0, 0, 0]}, {"Time": 1, "Value": [4, 2, 0]}]},
       {"Path": "Body", "Field": "Scale.y", "Interpolation": "Linear",
        "Keys": [{"Time": 0, "Value": 1}, {"Time": 0.5, "Value": 3}]},
       {"Component": "CanvasGroup", "Field": "Alpha", "Interpolation": "Linear",
        "Keys": [{"Time": 0, "Value": 0}, {"Time": 0.5, "Value": 1}]},
       {"Path": "Missing/Child", "Field": "Position", "Keys": [{"Time": 0, "Value": [9, 9, 9]}]},
       {"Component": "CanvasGroup", "Field": "Count", "Keys": [{"Time": 0, "Value": 5}]},
       {"Component": "CanvasGroup", "Field": "nothing", "Keys": [{"Time": 0, "Value": 5}]}]},
    {"Name": "Run", "Loop": true, "Curves": [{"Path": "Body", "Field": "Rotation", "Interpolation": "Linear",
        "Keys": [{"Time": 0, "Value": [0, 0, 0]}, {"Time": 2, "Value": [0, 0, 360]}]}]},
    {"Name": "Special", "Curves": [{"Path": "Body", "Field": "Position", "Keys": [{"Time": 0, "Value": [7, 7, 7]}]}]},
    {"Name": "Pulse", "Length": 1, "Loop": true, "Curves": [{"Component": "CanvasGroup", "Field": "Tint", "Interpolation": "Linear",
        "Keys": [{"Time": 0, "Value": {"r": 1, "g": 1, "b": 1, "a": 1}}, {"Time": 1, "Value": {"r": 0, "g": 0, "b": 1, "a": 0}}]}]}
  ]})";

// Door carries the animator and the canvas group, and Body is its child, because the curve path
// "Body" is resolved from the animator's object. The controller is written before it is loaded.
// The raw pointers refer to objects that live in world_, so they are valid only as long as it is.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        content_.Write("animators/door", kController);
        SceneObject& root = world_.CreateObject("Door");
        body_ = &world_.CreateObject("Body", &root).GetTransform();
        group_ = &root.AddComponent<CanvasGroup>();
        animator_ = &root.AddComponent<Animator>();
        animator_->SetController(Assets::Load<AnimatorController>("animators/door"));
    }

    glm::vec3 BodyPosition() const { return body_->LocalPosition(); }

    // Must stay declared above world_: members are initialised in this order, and world_ takes the
    // folder's path from content_. Destruction runs the other way, so the folder outlives the
    // world.
    volleytest::TempContent content_;
    TestWorld world_{TestWorldOptions{content_.Dir()}};
    Transform* body_ = nullptr;
    CanvasGroup* group_ = nullptr;
    Animator* animator_ = nullptr;
};

TEST_F(AnimatorTest, PosesAtNormalisedTimesAreExact) {
    struct Case {
        float t;
        glm::vec3 position;
        float scaleY;
        float alpha;
    };
    // At 0.25 the position is a quarter of (4, 2, 0), or (1, 0.5, 0), while the scale is halfway
    // to its key at 0.5: 1 + 2 * 0.5 = 2. From 0.5 on scale and alpha stay at 3 and 1. The times
    // go back and forth, so a pose may not depend on the one before. At 1.5 the clip, which does
    // not loop, holds its end pose, yet the time reads back as 1.5.
    const Case cases[] = {
        {0.f, {0, 0, 0}, 1.f, 0.f}, {0.25f, {1, 0.5f, 0}, 2.f, 0.5f}, {0.5f, {2, 1, 0}, 3.f, 1.f},
        {1.f, {4, 2, 0}, 3.f, 1.f}, {0.75f, {3, 1.5f, 0}, 3.f, 1.f},  {1.5f, {4, 2, 0}, 3.f, 1.f},
    };
    animator_->SetBool("Open", true); // so that the exit transition at 1 stays shut
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        animator_->Play("Opening", 0, c.t);
        animator_->Update(0.37f); // the update after a jump poses without advancing
        // Stopping keeps the pose for the checks below, and the Play of the next case sets the
        // animator going again.
        animator_->Stop();
        EXPECT_EQ(BodyPosition(), c.position);
        EXPECT_EQ(body_->LocalScale(), glm::vec3(1.f, c.scaleY, 1.f)) << "one channel, the others untouched";
        EXPECT_EQ(group_->alpha, c.alpha);
        EXPECT_EQ(group_->count, 0) << "an int field is not animated";
        EXPECT_FLOAT_EQ(animator_->NormalizedTime(0), c.t);
        EXPECT_EQ(animator_->CurrentStateName(0), "Opening");
    }
}

TEST_F(AnimatorTest, PlaysInTheFrameLoopAndAStoppedAnimatorHoldsItsPose) {
    animator_->Play("Opening", 0, 0.f);
    world_.Step(1);
    EXPECT_EQ(BodyPosition(), glm::vec3(0.f)) << "the jump's frame poses at 0";
    // 15 frames are 0.25 s of a 1 s clip, so x is 4 * 0.25 = 1. The frame before posed at 0
    // without advancing and does not count.
    world_.Step(15);
    EXPECT_NEAR(BodyPosition().x, 1.f, 1e-4f);
    animator_->Stop();
    world_.Step(30);
    EXPECT_NEAR(BodyPosition().x, 1.f, 1e-4f);
    EXPECT_NEAR(animator_->NormalizedTime(0), 0.25f, 1e-4f);
    animator_->Update(0.5f);
    EXPECT_NEAR(BodyPosition().x, 1.f, 1e-4f) << "stopped, even by hand";

    animator_->Play("Opening"); // the state it is in: keeps its time
    // Without a start time there is no jump, so no frame is spent on posing: 15 frames lead from
    // 0.25 to 0.5, and x is 4 * 0.5 = 2.
    world_.Step(15);
    EXPECT_NEAR(BodyPosition().x, 2.f, 1e-4f);
}

TEST_F(AnimatorTest, ParametersDriveTheTransitionsOfTheContent) {
    world_.Step(1);
    EXPECT_EQ(animator_->CurrentStateName(0), "Idle") << "the default state";
    EXPECT_EQ(animator_->CurrentStateName(1), "Pulse") << "the first state when none is named";

    animator_->SetBool("Open", true);
    world_.Step(1);
    EXPECT_EQ(animator_->CurrentStateName(0), "Opening");
    animator_->SetBool("Open", false);
    world_.Step(30);
    EXPECT_EQ(animator_->CurrentStateName(0), "Opening") << "waits for its exit time";
    // Together with the 30 frames before, 61 frames have passed since Opening was entered, just
    // beyond the 60 that its exit time of 1 takes. Open has been false all along, so the exit time
    // alone held the transition back.
    world_.Step(31);
    EXPECT_EQ(animator_->CurrentStateName(0), "Idle");

    animator_->SetFloat("Speed", 0.5f);
    world_.Step(2);
    EXPECT_EQ(animator_->CurrentStateName(0), "Idle") << "Greater is strict";
    animator_->SetFloat("Speed", 0.75f);
    world_.Step(1);
    EXPECT_EQ(animator_->CurrentStateName(0), "Run");
    // Run was entered at time 0 in the frame before, so 2.5 s / 2 s gives 1.25. The tolerance is
    // far below one frame, which would be 0.0083. The pose uses the fraction: 0.25 * 360 = 90
    // degrees.
    world_.Step(150); // 2.5 s of a 2 s loop
    EXPECT_NEAR(animator_->NormalizedTime(0), 1.25f, 1e-3f) << "loops count on";
    EXPECT_NEAR(body_->LocalEulerAngles().z, 90.f, 0.05f);

    animator_->SetTrigger("Poke");
    world_.Step(2);
    EXPECT_EQ(animator_->CurrentStateName(0), "Run") << "the any-state transition also needs Mode == 2";
    // The trigger set above was not used up while Mode kept the transition shut, so it is still
    // pending and fires as soon as Mode matches.
    animator_->SetInteger("Mode", 2);
    world_.Step(1);
    EXPECT_EQ(animator_->CurrentStateName(0), "Special");
    EXPECT_EQ(BodyPosition(), glm::vec3(7.f));
    animator_->SetTrigger("Poke");
    world_.Step(1);
    EXPECT_EQ(animator_->CurrentStateName(0), "Special") << "never into the state it is in";
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionItFires) {
    animator_->Play("Run", 0, 0.f);
    animator_->SetInteger("Mode", 2);
    animator_->SetTrigger("Poke");
    world_.Step(1);
    EXPECT_EQ(animator_->CurrentStateName(0), "Special");
    // Mode is still 2, so the trigger is the one condition that can keep the any-state transition
    // from firing again. Were it still set, the animator would be back in Special within these
    // three frames.
    animator_->Play("Run", 0, 0.f);
    world_.Step(3);
    EXPECT_EQ(animator_->CurrentStateName(0), "Run") << "the trigger was reset when taken";
}

TEST_F(AnimatorTest, LayersAnimateColoursAndCrossFadesBlend) {
    world_.Step(31); // 0.5 s into the tint pulse after the jump frame
    // Red and alpha fall from 1 to 0 over the second and are halfway; blue is 1 in both keys and
    // must come out exact.
    EXPECT_NEAR(group_->tint.r, 0.5f, 1e-3f);
    EXPECT_NEAR(group_->tint.a, 0.5f, 1e-3f);
    EXPECT_EQ(group_->tint.b, 1.f);

    // Keeps the exit transition shut: Opening is entered at time 1, where it would otherwise leave
    // for Idle at once and the fade would start from another pose.
    animator_->SetBool("Open", true);
    animator_->Play("Opening", 0, 1.f);
    world_.Step(1);
    EXPECT_EQ(BodyPosition(), glm::vec3(4, 2, 0));
    // The transition is reported straight after the call, before a frame has run. The fade takes
    // 30 frames; after 15 of them x is halfway from 4 to 7, at 5.5.
    animator_->CrossFade("Special", 0.5f, 0);
    EXPECT_TRUE(animator_->IsInTransition(0));
    world_.Step(15);
    EXPECT_NEAR(BodyPosition().x, 4.f + (7.f - 4.f) * 0.5f, 1e-3f) << "halfway through the fade";
    world_.Step(15);
    EXPECT_FALSE(animator_->IsInTransition(0));
    EXPECT_EQ(BodyPosition(), glm::vec3(7.f));

    animator_->SetLayerWeight(1, 0.f);
    // The Tint layer plays a loop, so without the zero weight the colour would have moved on over
    // these ten frames.
    const Color held = group_->tint;
    world_.Step(10);
    EXPECT_EQ(group_->tint, held) << "a layer of weight 0 writes nothing";
}

TEST_F(AnimatorTest, UnscaledModeAnimatesAtTimeScaleZero) {
    // A second object with a Body of its own, sharing the controller asset with the first
    // animator. State and time belong to each animator, and the path "Body" is looked up below
    // each one's own object, so the two can differ.
    SceneObject& other = world_.CreateObject("Other");
    world_.CreateObject("Body", &other);
    other.AddComponent<CanvasGroup>();
    Animator& unscaled = other.AddComponent<Animator>();
    unscaled.UpdateMode = AnimatorUpdateMode::UnscaledTime;
    unscaled.SetController(animator_->Controller);
    animator_->Play("Opening", 0, 0.f);
    unscaled.Play("Opening", 0, 0.f);
    Time::SetTimeScale(0.f);
    // One frame to pose at 0 and 30 to advance: 0.5 s of unscaled time puts x at 4 * 0.5 = 2,
    // while the animator on scaled time stays at 0.
    world_.Step(31);
    EXPECT_EQ(animator_->NormalizedTime(0), 0.f);
    EXPECT_NEAR(unscaled.NormalizedTime(0), 0.5f, 1e-4f);
    EXPECT_NEAR(other.Find("Body")->GetTransform().LocalPosition().x, 2.f, 1e-3f);
}

TEST_F(AnimatorTest, LayerLookupClipsAndWarnings) {
    EXPECT_EQ(animator_->GetLayerIndex("Tint"), 1);
    EXPECT_EQ(animator_->LayerCount(), 2);
    ASSERT_NE(animator_->FindClip("Open"), nullptr);
    EXPECT_EQ(animator_->FindClip("Open")->Duration(), 1.f);
    EXPECT_EQ(animator_->FindClip("Run")->Duration(), 2.f) << "from the last key";
    EXPECT_EQ(animator_->FindClip("Missing"), nullptr);

    LogCapture log;
    EXPECT_EQ(animator_->GetLayerIndex("Panel"), -1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "asking for a layer never warns";
    // An unknown state and an unknown parameter give one warning each, hence the count of 2. After
    // warnings are switched off the same kind of mistakes leave that count alone, and an unknown
    // bool reads as false.
    animator_->Play("Nowhere", 0, 0.f);
    animator_->SetBool("Nothing", true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(animator_->LogWarnings()) << "left as it was";
    animator_->SetLogWarnings(false);
    animator_->Play("Nowhere", 0, 0.f);
    EXPECT_FALSE(animator_->GetBool("Nothing"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST(AnimatorContentTest, BrokenReferencesInAControllerFailTheLoadAndInCodeAreLeftOut) {
    // Holds five faults: a curve whose keys have three numbers and then one, a transition to a
    // state that does not exist, a condition on an undeclared parameter, a state without a clip of
    // its name, and an unknown default state.
    const char* bad = R"({"type": "AnimatorController",
      "Layers": [{"Name": "L", "DefaultState": "Nope", "States": [
          {"Name": "A", "Transitions": [{"To": "B"}, {"To": "A", "Conditions": [{"Parameter": "Ghost"}]}]},
          {"Name": "NoClip"}]}],
      "Clips": [{"Name": "A", "Curves": [{"Field": "Scale", "Keys": [{"Time": 0, "Value": [1, 1, 1]}, {"Time": 1, "Value": 2}]}]}]})";
    const char* problems[] = {"clip 'A'", "goes to 'B'", "tests 'Ghost'",
                              "state 'NoClip' plays clip 'NoClip'", "the default state 'Nope'"};
    volleytest::TempContent content;
    content.Write("animators/bad", bad);
    TestWorld world{TestWorldOptions{content.Dir()}};
    try {
        Assets::Load<AnimatorController>("animators/bad");
        ADD_FAILURE() << "the load should fail";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.File(), "animators/bad");
        // All five have to be in one message: the load gathers its problems instead of stopping at
        // the first.
        for (const char* problem : problems)
            EXPECT_NE(std::string(e.what()).find(problem), std::string::npos)
                << problem << " in " << e.what();
    }

    // The same controller made in code: every problem logged, and what does not resolve left out.
    auto controller = Assets::Create<AnimatorController>();
    nlohmann::json fields = nlohmann::json::parse(bad);
    fields.erase("type");
    OverwriteFromJson(fields.dump(), *controller);
    LogCapture log;
    // Here the same faults are logged, not thrown. Both of A's transitions go, one for its target
    // and one for its condition, and the mismatched curve goes while its clip stays.
    controller->Prepare();
    EXPECT_EQ(log.Count(LogLevel::Error), 5u);
    EXPECT_TRUE(controller->Layers[0].States[0].Transitions.empty());
    EXPECT_TRUE(controller->Clips[0].Curves.empty());
    EXPECT_EQ(controller->Layers[0].DefaultState, "");

    Animator& animator = world.Add<Animator>("Plain");
    animator.SetController(controller);
    // What is left must still run: without a usable default the layer starts in its first state,
    // A.
    world.Step(5);
    EXPECT_EQ(animator.CurrentStateName(0), "A");
}

} // namespace animatortest
} // namespace engine
