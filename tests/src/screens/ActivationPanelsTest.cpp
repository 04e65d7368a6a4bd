#include "engine/core/Time.h"
#include "engine/devtools/LogConsole.h"
#include "engine/devtools/PerformanceOverlay.h"
#include "engine/ui/UiImage.h"
#include "src/panels/PanelManager.h"
#include "src/screens/LogConsoleActivationPanel.h"
#include "src/screens/PerformanceOverlayActivationPanel.h"
#include "tests/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

template <class S, class O> struct SwitchKind {
    using Switch = S;
    using Overlay = O;
};

// A switch over the whole screen and the overlay's object, which starts inactive.
template <class Kind> class ActivationPanelsTest : public UiTest {
protected:
    using Switch = typename Kind::Switch;
    using Overlay = typename Kind::Overlay;
    Switch* panel = nullptr;
    engine::SceneObject* overlay = nullptr;

    void Build() {
        overlay = &world_.CreateObject("Overlay");
        Overlay& manager = overlay->template AddComponent<Overlay>();
        overlay->SetActive(false);
        engine::RectTransform& rect = MakeRect("Switch", nullptr, glm::vec2(0.f), glm::vec2(1.f));
        rect.SetSizeDelta(glm::vec2(0.f));
        rect.Owner().AddComponent<engine::UiImage>();
        rect.Owner().SetActive(false);
        panel = &rect.Owner().template AddComponent<Switch>();
        panel->PanelProperties.OnAwake = true;
        panel->PanelProperties.ActiveWhenClosed = true;
        if constexpr (std::is_same_v<Switch, volley::LogConsoleActivationPanel>)
            panel->logConsoleManager = engine::Ref<Overlay>(&manager);
        else
            panel->performanceOverlayManager = engine::Ref<Overlay>(&manager);
        rect.Owner().SetActive(true);
        world_.template Add<arcade::PanelManager>("Panel Manager");
        world_.Step(1);
    }
    // Holds a press for `frames` frames of 1/60 s of real time, then lifts; whether the overlay was on
    // just before the release.
    bool Hold(int frames) {
        world_.Input().SetMousePosition({400, 300});
        world_.Input().SetMouseButton(0, true);
        world_.Step(frames);
        const bool before = overlay->ActiveSelf();
        world_.Input().SetMouseButton(0, false);
        world_.Step(1);
        return before;
    }
};

using Switches =
    ::testing::Types<SwitchKind<volley::LogConsoleActivationPanel, engine::LogConsole>,
                     SwitchKind<volley::PerformanceOverlayActivationPanel, engine::PerformanceOverlay>>;
TYPED_TEST_SUITE(ActivationPanelsTest, Switches);

TYPED_TEST(ActivationPanelsTest, AHoldOfFourSecondsOfRealTimeSwitchesTheOverlayEvenInSlowMotion) {
    auto& f = *this;
    f.Build();
    engine::Time::SetTimeScale(0.1f);
    // The press lands in the first frame; 3.9 s later (234 frames) nothing has happened.
    EXPECT_FALSE(f.Hold(234));
    EXPECT_FALSE(f.overlay->ActiveSelf());
    EXPECT_TRUE(f.Hold(241)); // switched while still held
    EXPECT_TRUE(f.overlay->ActiveSelf());
    engine::Time::SetTimeScale(0.f);
    EXPECT_FALSE(f.Hold(241)); // paused: real time still counts, and a second hold switches back
    EXPECT_FALSE(f.overlay->ActiveSelf());
}

TYPED_TEST(ActivationPanelsTest, DeactivatingTheSwitchDuringAHoldCancelsIt) {
    auto& f = *this;
    f.Build();
    f.world_.Input().SetMousePosition({400, 300});
    f.world_.Input().SetMouseButton(0, true);
    f.world_.Step(60);
    f.panel->Owner().SetActive(false);
    f.world_.Step(1);
    f.panel->Owner().SetActive(true);
    f.world_.Step(240);
    EXPECT_FALSE(f.overlay->ActiveSelf());
}

} // namespace
} // namespace volleytest
