/*
 * Checks that finger slides and joystick pushes end up as movement of a character standing on a
 * floor. TouchInput builds the screen side, GroundedCharacter the runner with the steering
 * component under test, and Managers the level state that decides whether it runs forward. Input
 * set before a step needs further steps to pass through the steering and the controller into the
 * position, so the tests hold a pointer still or step again before they measure. Some tests skip
 * the screen and call the steering component directly.
 */
#include "MoverFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/input/InputManager.h"
#include "src/input/InputPanel.h"
#include "src/movement/MoverJoystickInput.h"
#include "src/movement/MoverSlideInput.h"
#include "src/panels/PanelManager.h"

namespace movertest {
namespace {

// A grounded character on a floor, with the game's touch input: a full-screen input panel (and, when
// asked, a joystick at (150, 150) px of radius 100 px) on an 800 x 600 screen at 160 dots per inch.
class MoverInputTest : public MoverTest {
protected:
    // Does not step the world, so a caller must run some frames before it sends input. The
    // managers are added once the panel is active.
    void TouchInput(bool withJoystick) {
        world->Input().SetScreenSize({800, 600});
        world->Input().SetDpi(160);
        SceneObject& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        SceneObject& o = world->CreateObject("Input", &canvas);
        o.SetActive(false);
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        o.AddComponent<UiImage>().SetColor(Color(0, 0, 0, 0));
        auto& panel = o.AddComponent<arcade::InputPanel>();
        if (withJoystick) {
            SceneObject& stick = world->CreateObject("Stick", &o);
            auto& r = stick.AddComponent<RectTransform>();
            r.SetAnchorMin({0, 0});
            r.SetAnchorMax({0, 0});
            r.SetAnchoredPosition({150, 150});
            r.SetSizeDelta({200, 200});
            stick.AddComponent<UiImage>();
            joystick = &stick.AddComponent<Joystick>();
            // Must be set before the object is activated below, together with the panel's type and
            // properties.
            panel.Joystick = Ref<Joystick>(joystick);
        }
        panel.PanelType = arcade::PanelType::Independent;
        panel.PanelProperties.OnAwake = true;
        o.SetActive(true);
        world->Add<arcade::PanelManager>("Panel Manager");
        world->Add<arcade::InputManager>("Input Manager");
    }

    void Managers() {
        SceneObject& managers = world->CreateObject("Managers");
        // Inactive while it is filled, so that both managers exist by the time either is
        // activated.
        managers.SetActive(false);
        managers.AddComponent<arcade::ScoreManager>();
        level = &managers.AddComponent<arcade::LevelManager>();
        managers.SetActive(true);
    }

    // Used in place of the base fixture's Character, because the steering type varies. The base's
    // `input` and `ceiling` stay null, and landings and jumps are not counted.
    template <class Input> Input& GroundedCharacter() {
        Floor();
        SceneObject& o = world->CreateObject("Runner");
        o.SetActive(false);
        // The transform is at the character's middle, so this height puts the foot exactly on the
        // floor's top face at 0.
        o.GetTransform().SetPosition({0, kHalfHeight, 0});
        physics = &o.AddComponent<MoverPhysics>();
        mover = &o.AddComponent<TestMover>();
        Input& steering = o.AddComponent<Input>();
        o.SetActive(true);
        // Lets the controller find the floor before a test relies on the grounded state.
        world->Step(2);
        return steering;
    }

    // One frame per point: pressed on all but the last, which releases.
    void Drag(const std::vector<glm::vec2>& points) {
        for (size_t i = 0; i < points.size(); ++i) {
            world->Input().SetMousePosition(points[i]);
            world->Input().SetMouseButton(0, i + 1 < points.size());
            world->Step(1);
        }
    }

    // Null until Managers has run; `joystick` likewise until TouchInput(true).
    arcade::LevelManager* level = nullptr;
    Joystick* joystick = nullptr;
};

TEST_F(MoverInputTest, AFingerSlidSidewaysMovesTheRunnerFiveUnitsPerInchTimesTheSensitivity) {
    TouchInput(false);
    auto& slide = GroundedCharacter<arcade::MoverSlideInput>();
    world->Step(10);
    ASSERT_NEAR(Foot().x, 0.f, 1e-4f);

    // 32 px at 160 dpi is 0.2 inch; the vertical travel is ignored.
    Drag({{400, 300}, {432, 340}, {432, 340}, {432, 340}});
    // 0.2 inch times 5 units per inch is 1 unit. The repeated points in the drag give the physics
    // frames in which to apply it.
    EXPECT_NEAR(Foot().x, 1.f, 1e-3f);
    EXPECT_NEAR(Foot().z, 0.f, 1e-3f) << "no level is being played: no forward run";

    slide.Sensitivity = 2.f;
    // The pointer jumps from 432 back to 400 between the drags, and that must not count as
    // movement. Only the 16 pixels while pressed do: 0.1 inch times 5 times 2 is 1 unit back to
    // the start.
    Drag({{400, 300}, {384, 300}, {384, 300}, {384, 300}});
    EXPECT_NEAR(Foot().x, 1.f - 1.f, 1e-3f) << "0.1 inch to the left at sensitivity 2";

    slide.SetEnabled(false);
    // Were it still subscribed, these 80 pixels would move the runner 0.5 * 5 * 2 = 5 units.
    Drag({{400, 300}, {480, 300}, {480, 300}, {480, 300}});
    EXPECT_NEAR(Foot().x, 0.f, 1e-3f) << "a disabled slide input is not subscribed";
    slide.SetEnabled(true);
    Drag({{400, 300}, {432, 300}, {432, 300}, {432, 300}});
    EXPECT_NEAR(Foot().x, 2.f, 1e-3f) << "and subscribes again when enabled";
}

TEST_F(MoverInputTest, TheSlideInMidAirIsScaledByAirControl) {
    auto& slide = GroundedCharacter<arcade::MoverSlideInput>();
    // High enough that the floor stays out of reach for the few steps of this test.
    mover->GetTransform().SetPosition({0, 40, 0});
    world->Step(2);
    ASSERT_EQ(mover->CurrentControllerState(), State::Falling);
    const float x = Foot().x;
    // Called directly, with no panel in the world. On the ground 0.2 inch would be 1 unit; the
    // expected 0.4 is what air control leaves of it.
    slide.OnInputMove({0.2f, 0.f});
    world->Step(1);
    EXPECT_NEAR(Foot().x - x, 0.4f, 1e-3f);
}

TEST_F(MoverInputTest, TheRunnerRunsForwardOnlyWhileTheLevelIsPlayed) {
    Managers();
    auto& slide = GroundedCharacter<arcade::MoverSlideInput>();
    // The input sets the run direction in its own physics step, after the controller's: the change
    // shows in the step after.
    struct Case {
        const char* script;
        float forwardSpeed;
    };
    // The rows run in order on one level and build on each other: Resume needs the Pause before
    // it. The empty script checks the state before the level starts.
    const Case cases[] = {
        {"", 0.f}, {"Start", 7.f}, {"Pause", 0.f}, {"Resume", 7.f}, {"Win", 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string s = c.script;
        if (s == "Start")
            level->StartLevel();
        else if (s == "Pause")
            level->PauseLevel();
        else if (s == "Resume")
            level->ResumeLevel();
        else if (s == "Win")
            level->WinLevel();
        world->Step(2);
        EXPECT_NEAR(mover->GetVelocity().z, c.forwardSpeed, 1e-3f);
    }
    slide.Speed = 0.5f;
    // The level is already won, so losing it must keep the runner standing, with a different Speed
    // as well.
    level->LoseLevel();
    world->Step(2);
    EXPECT_NEAR(mover->GetVelocity().z, 0.f, 1e-3f);
}

TEST_F(MoverInputTest, TheJoystickWalksTowardTheAimAndSidewaysToItsRight) {
    struct Case {
        glm::vec3 aim;
        glm::vec2 axes;
        glm::vec3 direction;
    };
    // The right-hand side is up crossed with the direction to the aim: for an aim along +z it is
    // +x, for an aim along +x it is -z. The aim's height is kept, so (0, 5, 10) is divided by its
    // length, the root of 125. Half axes give a vector of length 0.71, which shows that the result
    // is not normalised and a half-pushed stick stays slower.
    const Case cases[] = {
        {{0, 0, 10}, {1, 0}, {1, 0, 0}},
        {{0, 0, 10}, {0, 1}, {0, 0, 1}},
        {{0, 0, 10}, {0, -1}, {0, 0, -1}},
        {{10, 0, 0}, {1, 0}, {0, 0, -1}},
        {{0, 5, 10}, {0, 1}, {0, 5.f / std::sqrt(125.f), 10.f / std::sqrt(125.f)}},
        {{0, 0, 10}, {0.5f, 0.5f}, {0.5f, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        const glm::vec3 d = arcade::MoverJoystickInput::DirectionFor({0, 0, 0}, c.aim, c.axes);
        EXPECT_NEAR(glm::length(d - c.direction), 0.f, 1e-5f)
            << "aim " << c.aim.x << "," << c.aim.z << " axes " << c.axes.x << "," << c.axes.y;
    }
    // The vector to the aim has no length here, and dividing by it would give NaN.
    EXPECT_EQ(arcade::MoverJoystickInput::DirectionFor({1, 0, 1}, {1, 0, 1}, {1, 1}), glm::vec3(0.f))
        << "standing on the aim point gives no direction";
}

TEST_F(MoverInputTest, TheOnScreenJoystickPushedRightMovesTheCharacterAlongWorldX) {
    TouchInput(true);
    auto& input = GroundedCharacter<arcade::MoverJoystickInput>();
    SceneObject& aim = world->CreateObject("Aim");
    aim.GetTransform().SetPosition({0, kHalfHeight, 50}); // level with the character's transform
    input.Aim = Ref<Transform>(&aim.GetTransform());
    world->Step(10);

    // The press starts at the stick's centre, so the stick is held before it is pushed outward.
    world->Input().SetMousePosition({150, 150});
    world->Input().SetMouseButton(0, true);
    world->Step(1);
    world->Input().SetMousePosition({400, 150}); // beyond the radius: full right
    world->Step(2);
    ASSERT_NEAR(joystick->Horizontal(), 1.f, 1e-4f);
    world->Step(1);
    // Measured within the first steps, because the direction turns as the character leaves its
    // line to the aim: 1 unit along x would already give a z speed of about 7 * 1/50 = 0.14.
    EXPECT_NEAR(mover->GetMovementVelocity().x, 7.f, 1e-3f);
    EXPECT_NEAR(mover->GetMovementVelocity().z, 0.f, 1e-3f);

    world->Input().SetMouseButton(0, false);
    world->Step(3);
    EXPECT_NEAR(glm::length(mover->GetMovementVelocity()), 0.f, 1e-4f) << "a released stick stops it";
}

} // namespace
} // namespace movertest
