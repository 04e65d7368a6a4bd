#include "engine/core/Time.h"
#include "src/core/TimeScaleManager.h"
#include "src/screens/StartPanel.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::PanelManager;

constexpr const char* kConsole = "Canvas/Developer Tools/Log Console";
constexpr const char* kOverlay = "Canvas/Developer Tools/Performance Overlay";

// The game on the start screen of a 1080 x 1920 phone, with the two hidden switches in the top corners.
struct DeveloperSwitches : GameSceneFixture {
    DeveloperSwitches() { Wait(); }

    bool Active(const char* path) const { return Object(path).ActiveSelf(); }
    // Presses at `at` and holds it for `frames` frames of 1/60 s of real time; whether `path` was
    // active just before the release.
    bool Hold(glm::vec2 at, int frames, const char* path) {
        world.Input().SetMousePosition(at);
        world.Input().SetMouseButton(0, true);
        world.Step(frames);
        const bool before = Active(path);
        world.Input().SetMouseButton(0, false);
        world.Step(1);
        return before;
    }
};

TEST(DeveloperSwitchesTest, HoldingACornerForFourSecondsTogglesItsOverlayOnlyAndStartsNoLevel) {
    struct Case {
        glm::vec2 corner;
        const char* overlay;
        const char* other;
    };
    const Case cases[] = {{{30, 1890}, kConsole, kOverlay}, {{1050, 1890}, kOverlay, kConsole}};
    for (const Case& c : cases) {
        DeveloperSwitches game;
        ASSERT_FALSE(game.Active(c.overlay)) << "the overlays start switched off";
        // The press lands in the first frame; 4 s of real time later (240 frames) the switch turns.
        EXPECT_TRUE(game.Hold(c.corner, 241, c.overlay)) << c.overlay << ": switched while held";
        EXPECT_FALSE(game.Active(c.other)) << c.overlay;
        EXPECT_FALSE(game.Level().IsPlaying()) << "a press in a corner is the switch's, not the start tap";
        EXPECT_TRUE(PanelManager::IsOpen<volley::StartPanel>());
        // Shown, the overlay leaves its switch reachable: a second hold turns it off again.
        EXPECT_FALSE(game.Hold(c.corner, 241, c.overlay)) << c.overlay;
    }
}

TEST(DeveloperSwitchesTest, TheHoldCountsRealTimeAndAShorterOneSwitchesNothing) {
    DeveloperSwitches game;
    arcade::TimeScaleManager::Instance()->TimeScale = 0.1f;
    arcade::TimeScaleManager::Instance()->LerpTime = 1.f;
    game.world.Step(2);
    ASSERT_NEAR(engine::Time::timeScale(), 0.1f, 1e-4f);
    const glm::vec2 corner{30, 1890};
    EXPECT_FALSE(game.Hold(corner, 234, kConsole)) << "3.9 s is not enough";
    EXPECT_FALSE(game.Active(kConsole)) << "nor does the release switch anything";
    EXPECT_TRUE(game.Hold(corner, 241, kConsole)) << "4 s of real time in slow motion";
}

TEST(DeveloperSwitchesTest, ATapBesideTheCornersStillStartsTheLevel) {
    for (const glm::vec2 at : {glm::vec2{540, 900}, glm::vec2{200, 1890}, glm::vec2{880, 1890}}) {
        DeveloperSwitches game;
        game.ClickAt(at);
        EXPECT_TRUE(game.Level().IsPlaying()) << at.x << ", " << at.y;
    }
}

} // namespace
} // namespace volleytest
