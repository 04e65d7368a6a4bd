/*
 * Checks that a TweenComponent declared in scene content moves a reflected field over time. Each
 * test writes a small JSON scene, loads it into a TestWorld, steps whole frames and reads the
 * field back; a frame is a sixtieth of a second, so 15 frames are a quarter second. The fixture
 * keeps one looping rotation for the playback tests, while the property tests build their own
 * worlds to try fields, channels and values. The content has to be written before the scene is
 * loaded.
 */
#include "engine/tween/TweenComponent.h"

#include "../core/TempContent.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace tweentest {

// A component the tween module knows only by its registered name and reflected fields.
class Glow : public Component {
public:
    float intensity = 0.f;
    // White starts the red channel at 1, which the "Color.a" case reads back to see that the tween
    // left it alone.
    Color color = Color::White();
    // The strings given here are what a tween's "Field" is matched against, so content writes
    // "Intensity", not the member's name; a suffix such as ".a" then picks one channel.
    void Reflect(Fields& f) override {
        f("Intensity", intensity);
        f("Color", color);
    }
};
ENGINE_COMPONENT(Glow);

// The aim meter's arrow: swings its z rotation between -60 and 60 degrees, forever.
class TweenComponentTest : public ::testing::Test {
protected:
    TweenComponentTest() {
        // Duration is the length of one pass: 120 degrees in 30 frames, or 4 degrees a frame. With
        // Yoyo the next pass runs back, so a full swing takes a second. No "Component" is named,
        // and the tween then acts on the Transform.
        content_.Write("scenes/meter", R"({"objects": [
            {"name": "Meter", "children": [
                {"name": "Arrow", "components": [
                    {"type": "TweenComponent", "Field": "Rotation.z", "From": -60, "To": 60, "Duration": 0.5,
                     "Ease": "Linear", "Loops": -1, "LoopType": "Yoyo"}]}]}]})");
        world_.LoadScene("scenes/meter");
        arrow_ = world_.ActiveScene().Roots()[0]->Find("Arrow");
        swing_ = arrow_->GetComponent<TweenComponent>();
    }

    // The swing angle in -180..180.
    float Angle() const {
        // An Euler angle read as 300 becomes -60, so that the tests can compare with negative
        // angles; 180 itself stays 180.
        const float z = arrow_->GetTransform().LocalEulerAngles().z;
        return z > 180.f ? z - 360.f : z;
    }

    // Declared before the world because the world's initialiser reads its directory, and members
    // are built in order and destroyed in reverse.
    volleytest::TempContent content_;
    TestWorld world_{TestWorldOptions{content_.Dir()}};
    SceneObject* arrow_ = nullptr;
    TweenComponent* swing_ = nullptr;
};

TEST_F(TweenComponentTest, LoadsFromContentPlaysOnEnableAndLoopsBackAndForth) {
    ASSERT_NE(swing_, nullptr);
    EXPECT_TRUE(swing_->IsPlaying());
    EXPECT_NEAR(Angle(), -60.f, 1e-3f) << "restarted from the beginning when enabled";
    // One entry per 15 frames, half a pass each: the six span three passes, so both turning points
    // are crossed.
    const float expected[] = {0.f, 60.f, 0.f, -60.f, 0.f, 60.f};
    for (float angle : expected) {
        world_.Step(15);
        EXPECT_NEAR(Angle(), angle, 1e-2f);
    }
}

TEST_F(TweenComponentTest, PausesHoldsRestartsFromTheBeginningAndPausesWhileDisabled) {
    // Ten frames bring the arrow to -20. Ten before the pause and five after it make 15, hence 0
    // degrees; had the 20 paused frames counted too, the arrow would be on its way back at 40.
    world_.Step(10);
    swing_->Pause();
    const float held = Angle();
    world_.Step(20);
    EXPECT_EQ(Angle(), held);
    swing_->Play();
    world_.Step(5);
    EXPECT_NEAR(Angle(), 0.f, 1e-2f) << "resumed where it paused";

    swing_->Restart();
    EXPECT_NEAR(Angle(), -60.f, 1e-3f);
    world_.Step(15);
    EXPECT_NEAR(Angle(), 0.f, 1e-2f);

    arrow_->SetActive(false);
    world_.Step(10);
    EXPECT_FALSE(swing_->IsPlaying());
    arrow_->SetActive(true);
    // Read before another frame is stepped, so enabling itself has to put the arrow back at the
    // start.
    EXPECT_NEAR(Angle(), -60.f, 1e-3f) << "play on enable starts over";
    EXPECT_TRUE(swing_->IsPlaying());
}

TEST_F(TweenComponentTest, ContentEventsReachItsOperations) {
    const Operation* pause = swing_->Type().FindOperation("Pause");
    const Operation* restart = swing_->Type().FindOperation("Restart");
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(restart, nullptr);
    // Seven frames move the arrow to -32, so finding it at -60 afterwards shows that the restart
    // ran.
    world_.Step(7);
    (*pause)(*swing_, {});
    EXPECT_FALSE(swing_->IsPlaying());
    (*restart)(*swing_, {});
    EXPECT_TRUE(swing_->IsPlaying());
    EXPECT_NEAR(Angle(), -60.f, 1e-3f);
}

TEST(TweenComponentPropertiesTest, TweensOtherComponentsFieldsAndWarnsOnWhatItCannotTween) {
    struct Case {
        const char* component;
        const char* field;
        const char* from;
        const char* to;
        bool tweens;
    };
    // The from and to strings are pasted into the scene as raw JSON, which lets a case choose
    // between a bare number and an array. A field of one channel takes either form.
    const Case cases[] = {
        {"Transform", "Scale", "[1, 1, 1]", "[2, 3, 4]", true},
        {"Transform", "Position.y", "0", "5", true},
        {"Transform", "Scale", "1", "2", false},   // three channels need three numbers
        {"Transform", "Tint", "0", "1", false},    // no such field
        {"CanvasGroup", "Alpha", "1", "0", false}, // no such component here
        {"Transform", "Scale.q", "0", "1", false}, // no such channel
        {"Glow", "Color.a", "1", "0", true},
        {"Glow", "Intensity", "[0]", "[4]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field);
        volleytest::TempContent content;
        content.Write(
            "scenes/s",
            std::string(
                R"({"objects": [{"name": "A", "components": [{"type": "Glow"}, {"type": "TweenComponent", "Component": ")") +
                c.component + R"(", "Field": ")" + c.field + R"(", "From": )" + c.from + R"(, "To": )" +
                c.to + R"(, "Duration": 1, "Ease": "Linear"}]}]})");
        TestWorld world{TestWorldOptions{content.Dir()}};
        // Capturing starts before the load, so a warning raised then is counted as well as one
        // raised while stepping.
        LogCapture log;
        world.LoadScene("scenes/s");
        SceneObject& a = *world.ActiveScene().Roots()[0];
        // Half of the one-second duration: with linear easing each value is midway, such as 2.5
        // for a scale z going from 1 to 4, and a working tween is still playing.
        world.Step(30);
        EXPECT_EQ(a.GetComponent<TweenComponent>()->IsPlaying(), c.tweens);
        // Exactly one warning after 30 frames also means that a tween which cannot run does not
        // repeat its complaint each frame.
        EXPECT_EQ(log.Count(LogLevel::Warning), c.tweens ? 0u : 1u);
        if (c.tweens && std::string(c.field) == "Scale") {
            EXPECT_NEAR(a.GetTransform().LocalScale().z, 2.5f, 1e-4f);
        }
        if (c.tweens && std::string(c.field) == "Position.y") {
            EXPECT_NEAR(a.GetTransform().LocalPosition().y, 2.5f, 1e-4f);
        }
        if (c.tweens && std::string(c.field) == "Color.a") {
            EXPECT_NEAR(a.GetComponent<Glow>()->color.a, 0.5f, 1e-4f);
            EXPECT_EQ(a.GetComponent<Glow>()->color.r, 1.f) << "the other channels untouched";
        }
        if (c.tweens && std::string(c.field) == "Intensity") {
            EXPECT_NEAR(a.GetComponent<Glow>()->intensity, 2.f, 1e-4f);
        }
    }
}

// Tweens written before the fields were renamed still play, and each type's former name is warned
// about once.
TEST(TweenComponentPropertiesTest, AFormerFieldNameStillTweensWithOneWarning) {
    volleytest::TempContent content;
    content.Write("scenes/s", R"({"objects": [{"name": "A", "components": [
        {"type": "TweenComponent", "Field": "position.y", "From": 0, "To": 4, "Duration": 1, "Ease": "Linear"},
        {"type": "TweenComponent", "Field": "position.x", "From": 0, "To": 2, "Duration": 1, "Ease": "Linear"}]}]})");
    TestWorld world{TestWorldOptions{content.Dir()}};
    LogCapture log;
    world.LoadScene("scenes/s");
    SceneObject& a = *world.ActiveScene().Roots()[0];
    world.Step(30);
    EXPECT_NEAR(a.GetTransform().LocalPosition().y, 2.f, 1e-4f);
    EXPECT_NEAR(a.GetTransform().LocalPosition().x, 1.f, 1e-4f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("'position' of Transform by its former name: write 'Position'"));
}

} // namespace tweentest
} // namespace engine
