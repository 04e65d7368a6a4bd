/*
 * Drives an AnimationPlayer through clips made in code and, in the last test, through a set loaded
 * from content. Playing something hands back a shared playback state; the tests keep that pointer
 * while they advance time, then check its weight, time and whether it is done, next to the pose on
 * the Body child. Most steps call Update with exact seconds so that fades and events land on known
 * values, while routines and disabling need whole frames of 1/60 s from world_.Step. The curves
 * are chosen so that a pose shows the blend directly: x gives the share of Run, and scale.y how
 * far Wave has come.
 */
#include "engine/animation/AnimationPlayer.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/TempContent.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace playbacktest {

// Counts the animation events that reach it.
class Footsteps : public Component {
public:
    int steps = 0;
    int shots = 0;
    void Step() { ++steps; }
    void Shoot() { ++shots; }
    // Events name their operation as a string, so a method can be reached from one only if it is
    // listed here under that name.
    static void Operations(OperationTable<Footsteps>& ops) {
        ops.Add("Step", &Footsteps::Step);
        ops.Add("Shoot", &Footsteps::Shoot);
    }
};
// Registration lets the scene in the last test create this component from its type name.
ENGINE_COMPONENT(Footsteps);

// Carries the routines that wait on playback states, so the waiting runs on a component other than
// the player.
class Host : public Component {};

// Builds a curve that always targets the Body child, with keys in the order given. The fields are
// spelled in lower case here and capitalised in the JSON of the last test; both spellings resolve.
AnimationCurve Linear(const std::string& field, std::vector<std::pair<float, PropertyValue>> keys) {
    AnimationCurve curve;
    curve.Path = "Body";
    curve.Field = field;
    curve.Interpolation = CurveInterpolation::Linear;
    for (auto& [time, value] : keys)
        curve.Keys.push_back(Keyframe{time, value});
    return curve;
}

AnimationClip Clip(const std::string& name, float length, bool loop, std::vector<AnimationCurve> curves) {
    AnimationClip clip;
    clip.Name = name;
    clip.Length = length;
    clip.Loop = loop;
    clip.Curves = std::move(curves);
    return clip;
}

// The state is taken by value, so the suspended routine keeps it alive even after the player has
// dropped it. done is a reference: the caller's variable must still exist when the state ends.
Routine NoteWhenDone(std::shared_ptr<PlaybackState> state, bool& done) {
    co_await state;
    done = true;
}

class PlaybackTest : public ::testing::Test {
protected:
    PlaybackTest() {
        SceneObject& root = world_.CreateObject("Hero");
        body_ = &world_.CreateObject("Body", &root).GetTransform();
        footsteps_ = &root.AddComponent<Footsteps>();
        host_ = &root.AddComponent<Host>();
        player_ = &root.AddComponent<AnimationPlayer>();
        // Idle and Run hold x at 0 and 10, so x reads the blend; Wave ramps scale.y from 1 to 3.
        player_->Clips = {
            Clip("Idle", 1.f, true, {Linear("position.x", {{0.f, {0.f}}, {1.f, {0.f}}})}),
            Clip("Run", 0.5f, true, {Linear("position.x", {{0.f, {10.f}}, {0.5f, {10.f}}})}),
            Clip("Wave", 1.f, false, {Linear("scale.y", {{0.f, {1.f}}, {1.f, {3.f}}})}),
            Clip("Shoot", 0.5f, false, {}),
        };
        // Idle sits at threshold 0 and Run at 4, so a Speed of 1 gives weights 0.75 and 0.25 and
        // puts x at 2.5.
        player_->Mixers = {LinearMixer{"Locomotion", "Speed", true, {{"Idle", 0.f}, {"Run", 4.f}}}};
    }

    float X() const { return body_->LocalPosition().x; }
    float ScaleY() const { return body_->LocalScale().y; }
    // Adds up the weights because one name can have two states at once, an old one fading out
    // beside a new one. It gives 0 for a name that has no state, as after a fade has ended.
    float WeightOf(const std::string& name) const {
        float w = 0.f;
        for (const auto& s : player_->States())
            if (s->Name() == name)
                w += s->Weight();
        return w;
    }

    TestWorld world_;
    Transform* body_ = nullptr;
    Footsteps* footsteps_ = nullptr;
    Host* host_ = nullptr;
    AnimationPlayer* player_ = nullptr;
};

TEST_F(PlaybackTest, MixerBlendsItsClipsByTheParameter) {
    struct Case {
        float speed, idle, run;
    };
    // Between the thresholds the weights are linear; beyond them the nearest clip takes all, so 9
    // counts as 4 and -3 as 0. The length blends along: at Speed 1 it is 0.75 * 1 + 0.25 * 0.5 =
    // 0.875.
    const Case cases[] = {{0.f, 1.f, 0.f}, {1.f, 0.75f, 0.25f}, {2.f, 0.5f, 0.5f},
                          {4.f, 0.f, 1.f}, {9.f, 0.f, 1.f},     {-3.f, 1.f, 0.f}};
    auto state = player_->Play("Locomotion");
    ASSERT_NE(state, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        player_->SetFloat("Speed", c.speed);
        // A step of zero applies the new weights to the pose without moving time, so the mixer is
        // still at time 0 when the loop ends.
        player_->Update(0.f);
        const std::vector<float> w = player_->MixerWeights("Locomotion");
        ASSERT_EQ(w.size(), 2u);
        EXPECT_FLOAT_EQ(w[0], c.idle);
        EXPECT_FLOAT_EQ(w[1], c.run);
        EXPECT_NEAR(X(), 10.f * c.run, 1e-5f) << "the pose is the weighted sum";
        EXPECT_NEAR(state->Length(), c.idle * 1.f + c.run * 0.5f, 1e-6f);
    }
    // The clips share one normalised time, at the blended length.
    player_->SetFloat("Speed", 2.f);
    // At Speed 2 the blended length is 0.5 * 1 + 0.5 * 0.5 = 0.75, so 0.375 s is exactly half of
    // it.
    player_->Update(0.375f);
    EXPECT_NEAR(state->NormalizedTime(), 0.5f, 1e-5f);
    EXPECT_FALSE(state->IsDone()) << "a looping mixer never finishes";

    // The weights come back in the order the clips are listed, Run first, not in order of
    // threshold. They can be asked for without the mixer being played.
    LinearMixer unsorted{"Back", "Speed", true, {{"Run", 4.f}, {"Idle", 0.f}}};
    player_->Mixers.push_back(unsorted);
    player_->SetFloat("Speed", 1.f);
    EXPECT_EQ(player_->MixerWeights("Back"), (std::vector<float>{0.25f, 0.75f})) << "thresholds in any order";
}

TEST_F(PlaybackTest, FadesMoveEveryWeightAtOneFixedSpeed) {
    auto idle = player_->Play("Idle");
    player_->Update(0.1f);
    // A fade of 0.5 s moves weights by 2 per second, so after 0.25 s both are at 0.5. The old
    // state counts as replaced from this call on, long before its weight reaches 0.
    auto run = player_->Play("Run", 0.5f);
    EXPECT_NE(run, idle);
    EXPECT_TRUE(idle->IsReplaced());
    player_->Update(0.25f);
    EXPECT_NEAR(run->Weight(), 0.5f, 1e-5f);
    EXPECT_NEAR(idle->Weight(), 0.5f, 1e-5f);
    EXPECT_NEAR(X(), 5.f, 1e-4f);
    player_->Update(0.25f);
    EXPECT_NEAR(run->Weight(), 1.f, 1e-6f);
    EXPECT_EQ(player_->States().size(), 1u) << "a state faded out is dropped";
    EXPECT_NEAR(X(), 10.f, 1e-4f);

    // Interrupting a fade: each weight keeps moving by the new speed from where it is.
    auto wave = player_->Play("Wave", 1.f);
    player_->Update(0.5f);
    // By name, a replaced state is not picked up again, so a new one starts at weight 0. Handing
    // the old state itself to Play does bring it back, as a later test shows.
    auto idleAgain = player_->Play("Idle", 1.f);
    EXPECT_NE(idleAgain, idle) << "a replaced state is not brought back";
    // After the first half second run and wave stood at 0.5 each. Now both fall at 1 per second to
    // 0.25 and the new state rises to 0.25. The three add up to 0.75: weights are not scaled to a
    // sum of 1 during an interrupted fade.
    player_->Update(0.25f);
    EXPECT_NEAR(run->Weight(), 0.25f, 1e-5f);
    EXPECT_NEAR(wave->Weight(), 0.25f, 1e-5f);
    EXPECT_NEAR(idleAgain->Weight(), 0.25f, 1e-5f);

    // Playing at once ends every other state.
    auto shoot = player_->Play("Shoot");
    EXPECT_EQ(player_->States().size(), 1u);
    EXPECT_EQ(shoot->Weight(), 1.f);
    EXPECT_TRUE(wave->IsReplaced());
    EXPECT_EQ(player_->Play("Shoot"), shoot) << "the latest state, playing on, is kept";
}

TEST_F(PlaybackTest, NormalisedTimeFollowsSpeedAndEndsAtTheClipEnd) {
    auto wave = player_->Play("Wave");
    wave->Speed = 2.f;
    // 0.25 s at speed 2 covers half of the 1 s clip, and scale.y is 1 + 2 * 0.5 = 2. The next step
    // would reach 1.5 and is cut off at 1.
    player_->Update(0.25f);
    EXPECT_FLOAT_EQ(wave->NormalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(wave->Time(), 0.5f);
    EXPECT_FLOAT_EQ(ScaleY(), 2.f);
    EXPECT_FALSE(wave->IsFinished());
    player_->Update(0.5f);
    EXPECT_FLOAT_EQ(wave->NormalizedTime(), 1.f) << "clamped at the end";
    EXPECT_TRUE(wave->IsFinished());
    EXPECT_FLOAT_EQ(ScaleY(), 3.f) << "holds the last pose";

    auto again = player_->Play("Wave");
    EXPECT_NE(again, wave) << "a finished state starts over";
    // Starts from the end, since a state playing backwards is finished once it gets to 0. 0.25 s
    // later it is at 0.75, where scale.y is 1 + 2 * 0.75 = 2.5.
    again->SetNormalizedTime(1.f);
    again->Speed = -1.f;
    player_->Update(0.25f);
    EXPECT_FLOAT_EQ(again->NormalizedTime(), 0.75f);
    EXPECT_FLOAT_EQ(ScaleY(), 2.5f);
    player_->Update(1.f);
    EXPECT_EQ(again->NormalizedTime(), 0.f);
    EXPECT_TRUE(again->IsFinished()) << "backwards, the start is the end";

    auto idle = player_->Play("Idle");
    idle->Speed = 0.5f;
    player_->Update(3.f);
    EXPECT_FLOAT_EQ(idle->NormalizedTime(), 1.5f) << "loops count whole cycles";
    EXPECT_FALSE(idle->IsDone());

    EXPECT_EQ(player_->Play("Nope"), nullptr);
}

TEST_F(PlaybackTest, AnAwaitedStateEndsOnFinishStopAndReplace) {
    struct Case {
        const char* name;
        const char* clip;
        std::function<void(AnimationPlayer&)> end; // null: let it play out
        int framesAfter;
    };
    // Wave lasts 60 frames, so it is still going after the first 30 and over within the next 70.
    // The other cases end at once and need just a couple of frames for the routine to resume. The
    // last one shows that a wait ends on replacement, not at the end of the 5 s fade.
    const Case cases[] = {
        {"finish", "Wave", nullptr, 70},
        {"stop", "Idle", [](AnimationPlayer& p) { p.Stop(); }, 2},
        {"stop by name", "Idle", [](AnimationPlayer& p) { p.Stop("Idle"); }, 2},
        {"replace", "Idle", [](AnimationPlayer& p) { p.Play("Run"); }, 2},
        {"replace with a fade", "Idle", [](AnimationPlayer& p) { p.Play("Run", 5.f); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left playing, so each one starts from an idle player.
        player_->Stop();
        bool done = false;
        host_->StartRoutine(NoteWhenDone(player_->Play(c.clip), done));
        world_.Step(30);
        EXPECT_FALSE(done) << "still playing";
        if (c.end)
            c.end(*player_);
        world_.Step(c.framesAfter);
        EXPECT_TRUE(done);
    }
    bool done = false;
    host_->StartRoutine(NoteWhenDone(player_->Play("Idle"), done));
    // 300 frames are five full cycles of Idle.
    world_.Step(300);
    EXPECT_FALSE(done) << "a loop plays on";
}

TEST_F(PlaybackTest, EventsCallTheOperationOncePerPass) {
    player_->Events = {{"Shoot", 0.f, "Footsteps", "Shoot"},
                       {"Shoot", 0.25f, "", "Shoot"},
                       {"Shoot", 0.5f, "Footsteps", "Shoot"},
                       {"Idle", 0.5f, "Footsteps", "Step"}};
    player_->Play("Shoot");
    struct Step {
        float dt;
        int shots;
    };
    // The second step starts on the event at 0.25: it fired in the first and must not again.
    const Step steps[] = {{0.1f, 1}, {0.15f, 2}, {0.1f, 2}, {0.1f, 2}, {0.1f, 3}, {1.f, 3}};
    for (const Step& s : steps) {
        player_->Update(s.dt);
        EXPECT_EQ(footsteps_->shots, s.shots);
    }

    player_->Play("Idle");
    player_->Update(0.25f);
    EXPECT_EQ(footsteps_->steps, 0);
    player_->Update(0.5f);
    EXPECT_EQ(footsteps_->steps, 1);
    // Goes from 0.75 to 2.75 and passes 1.5 and 2.5, so the event fires twice within one update.
    player_->Update(2.f);
    EXPECT_EQ(footsteps_->steps, 3) << "a long step spans two cycles";

    // A state fading out does not fire; a missing operation warns.
    player_->Events.push_back({"Run", 0.1f, "Footsteps", "Jump"});
    player_->Play("Run", 10.f);
    LogCapture log;
    // Idle goes on running while it fades out and passes its event again, but steps stays at 3.
    // The log capture begins after Play, so the warning comes from reaching Run's event, not from
    // starting the clip.
    player_->Update(2.f);
    EXPECT_EQ(footsteps_->steps, 3);
    EXPECT_TRUE(log.Contains("Jump"));
}

TEST_F(PlaybackTest, ADisabledPlayerDoesNotAdvance) {
    auto wave = player_->Play("Wave");
    world_.Step(15);
    const float t = wave->NormalizedTime();
    EXPECT_NEAR(t, 0.25f, 1e-4f);
    player_->SetEnabled(false);
    world_.Step(30);
    EXPECT_EQ(wave->NormalizedTime(), t);
    EXPECT_NEAR(ScaleY(), 1.5f, 1e-3f);
    player_->SetEnabled(true);
    // The half second spent disabled is not made up for: 15 more frames lead from 0.25 to 0.5.
    world_.Step(15);
    EXPECT_NEAR(wave->NormalizedTime(), 0.5f, 1e-4f);
}

TEST_F(PlaybackTest, ReplayingAStateFadesItBackInFromWhereItWas) {
    auto idle = player_->Play("Locomotion");
    player_->Update(0.25f);
    player_->Play("Wave", 0.2f);
    player_->Update(0.1f);
    EXPECT_NEAR(WeightOf("Locomotion"), 0.5f, 1e-5f);
    EXPECT_TRUE(idle->IsReplaced());

    // Back with the weight it has left, at the fixed speed, and on from its time.
    EXPECT_EQ(player_->Play(idle, 0.2f), idle);
    EXPECT_FALSE(idle->IsDone());
    EXPECT_EQ(player_->Current(), idle);
    player_->Update(0.05f);
    EXPECT_NEAR(WeightOf("Locomotion"), 0.75f, 1e-5f);
    EXPECT_NEAR(WeightOf("Wave"), 0.25f, 1e-5f);
    player_->Update(0.05f);
    EXPECT_NEAR(idle->Weight(), 1.f, 1e-5f);
    // The state kept advancing while it faded out: 0.25 + 0.1 + 0.05 + 0.05 = 0.45. Speed was not
    // set, so the mixer is all Idle and 1 s long.
    EXPECT_NEAR(idle->NormalizedTime(), 0.45f, 1e-5f);

    // Faded out altogether and dropped: it comes back from nothing, still the same state.
    player_->Play("Wave", 0.1f);
    player_->Update(0.5f);
    EXPECT_EQ(player_->States().size(), 1u);
    player_->Play(idle, 0.5f);
    player_->Update(0.25f);
    EXPECT_NEAR(idle->Weight(), 0.5f, 1e-5f);

    // A state that played to its end starts over; one of another player is refused.
    auto wave = player_->Play("Wave");
    player_->Update(2.f);
    ASSERT_TRUE(wave->IsFinished());
    // Same state object as before, set back to time 0 because it had finished.
    player_->Play(wave);
    EXPECT_FALSE(wave->IsDone());
    EXPECT_EQ(wave->NormalizedTime(), 0.f);

    // From the start: a second state of the same clip, the first one fading out beside it.
    player_->Update(0.5f);
    // By default Play would carry on with the running Wave; FromStart forces a second state, and
    // the fade then runs between two states of one clip. After 0.1 s of 0.2 each has half the
    // weight.
    auto again = player_->Play("Wave", 0.2f, AnimationPlayer::PlayMode::FromStart);
    EXPECT_NE(again, wave);
    EXPECT_EQ(again->NormalizedTime(), 0.f);
    EXPECT_TRUE(wave->IsReplaced());
    player_->Update(0.1f);
    EXPECT_NEAR(again->Weight(), 0.5f, 1e-5f);
    EXPECT_NEAR(wave->Weight(), 0.5f, 1e-5f);
    EXPECT_EQ(player_->Play("Wave", 0.2f), again) << "continuing keeps the latest";

    AnimationPlayer& other = world_.CreateObject("Other").AddComponent<AnimationPlayer>();
    LogCapture log;
    // The state belongs to player_, so another player refuses it, returns null and logs why; a
    // null state gives null as well.
    EXPECT_EQ(other.Play(wave), nullptr);
    EXPECT_EQ(other.Play(std::shared_ptr<PlaybackState>()), nullptr);
    EXPECT_TRUE(log.Contains("not one of its own"));
}

TEST_F(PlaybackTest, AMixerStateReadsAndWritesItsOwnParameter) {
    player_->Mixers[0].StartParameter = 2.f;
    auto loco = player_->Play("Locomotion");
    EXPECT_EQ(player_->GetParameter(*loco), 2.f) << "the start value when nothing set it";
    player_->SetParameter(*loco, 3.f);
    // The blend position is kept in the player's named parameter, not in the state. That is why a
    // new Locomotion state further down still reads 3, and the start value of 2 no longer applies.
    EXPECT_EQ(player_->GetFloat("Speed"), 3.f);
    player_->Play("Wave");
    player_->Play("Locomotion");
    EXPECT_EQ(player_->GetParameter(*player_->Current()), 3.f) << "playing it again keeps the blend";
    auto wave = player_->Play("Wave");
    // A state of a plain clip has no parameter: writing to it changes nothing and reading gives 0.
    player_->SetParameter(*wave, 7.f);
    EXPECT_EQ(player_->GetParameter(*wave), 0.f);
    EXPECT_EQ(player_->GetFloat("Speed"), 3.f);
}

TEST(PlaybackSet, APlayerPlaysItsSetsClipsMixersAndEventsAndItsOwnWinByName) {
    // Both the set and the player define a Run, at x = 10 and x = 20, so the pose tells which one
    // was used. The set's event gives no component, and its operation is still found on Hero's
    // Footsteps.
    volleytest::TempContent content;
    content.Write("animations/hero", R"({"type": "AnimationSet",
        "Clips": [
          {"Name": "Idle", "Length": 1, "Loop": true,
           "Curves": [{"Path": "Body", "Field": "Position.x", "Keys": [{"Time": 0, "Value": 0}]}]},
          {"Name": "Run", "Length": 1, "Loop": true,
           "Curves": [{"Path": "Body", "Field": "Position.x", "Keys": [{"Time": 0, "Value": 10}]}]},
          {"Name": "Bow", "Length": 1,
           "Curves": [{"Path": "Body", "Field": "Position.y", "Interpolation": "Linear", "Keys": [{"Time": 0, "Value": 0}, {"Time": 1, "Value": 4}]}]}],
        "Mixers": [{"Name": "Move", "Parameter": "Speed", "StartParameter": 0.5,
                    "Clips": [{"Clip": "Idle", "Threshold": 0}, {"Clip": "Run", "Threshold": 1}]}],
        "Events": [{"Clip": "Bow", "Time": 0.5, "Operation": "Shoot"}]})");
    content.Write("scenes/hero", R"({"objects": [{"name": "Hero",
        "components": [{"type": "Footsteps"},
                       {"type": "AnimationPlayer", "Set": {"asset": "animations/hero"},
                        "Clips": [{"Name": "Run", "Length": 1, "Loop": true,
                                   "Curves": [{"Path": "Body", "Field": "Position.x", "Keys": [{"Time": 0, "Value": 20}]}]}]}],
        "children": [{"name": "Body"}]}]})");
    TestWorld world{TestWorldOptions{content.Dir()}};
    world.LoadScene("scenes/hero");
    auto* player = world.FindFirst<AnimationPlayer>();
    ASSERT_NE(player, nullptr);
    SceneObject* hero = &player->Owner();
    ASSERT_NE(player->Set, nullptr);
    Transform& body = hero->Find("Body")->GetTransform();

    // Speed was never set, so the mixer starts at 0.5 and blends halfway between 0 and the
    // player's own 20, giving 10. With the set's Run it would be 5.
    player->Play("Move");
    world.Step(1);
    EXPECT_NEAR(body.LocalPosition().x, 10.f, 1e-4f)
        << "halfway between the set's Idle and the player's own Run";

    player->Play("Bow");
    // 45 frames are 0.75 s: past the event at 0.5, and at y = 4 * 0.75 = 3.
    world.Step(45);
    EXPECT_EQ(hero->GetComponent<Footsteps>()->shots, 1) << "the set's event on the set's clip";
    EXPECT_NEAR(body.LocalPosition().y, 3.f, 0.1f);
}

} // namespace playbacktest
} // namespace engine
