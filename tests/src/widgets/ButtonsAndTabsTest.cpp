/*
 * Presses, drags and taps widgets in a test world and checks which panels end up open, which
 * colours the tabs show and which clicks get through. A widget can hand its presses up to a
 * gesture capturer that holds it, and a captured drag then no longer counts as a click on the
 * widget. Panels change state over several frames, so each test builds its panels, adds a panel
 * manager and steps the world before it reads a settled state.
 */
#include "engine/ui/RichTextLabel.h"
#include "src/gestures/ZelGestureCapturer.h"
#include "src/panels/PanelManager.h"
#include "src/widgets/ZelButton.h"
#include "src/widgets/ZelEventsPropagator.h"
#include "src/widgets/ZelNavigationBar.h"
#include "src/widgets/ZelTabButton.h"
#include "tests/src/panels/PanelFixture.h"
#include "tests/src/widgets/WidgetFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::PanelType;
using arcade::ZelPanel;

class ButtonsAndTabsTest : public WidgetTest {
protected:
    ZelPanel& Page(const std::string& name, bool onAwake = false) {
        engine::SceneObject& o = world_.CreateObject(name, &canvas_->Owner());
        // The page stays off until it is complete, so that on activation the panel finds its
        // sibling components and the OnAwake choice already in place.
        o.SetActive(false);
        o.AddComponent<engine::RectTransform>();
        o.AddComponent<engine::CanvasGroup>();
        o.AddComponent<engine::Animator>();
        auto& panel = o.AddComponent<ZelPanel>();
        panel.PanelProperties.OnAwake = onAwake;
        o.SetActive(true);
        return panel;
    }
    // Builds a tab of 100 by 60 pixels centred on `at`, bound to the given panel. On, off and
    // pressed get green, red and blue, so that one colour read back tells which state the tab is
    // showing.
    arcade::ZelTabButton& Tab(ZelPanel& panel, glm::vec2 at) {
        engine::UiImage& image = Image("Tab " + panel.Owner().Name(), at, {100, 60});
        auto& label = world_.CreateObject("Label", &image.Owner()).AddComponent<engine::RichTextLabel>();
        auto& tab = image.Owner().AddComponent<arcade::ZelTabButton>();
        tab.Panel = engine::Ref<ZelPanel>(&panel);
        tab.TargetGraphic = engine::Ref<engine::UiImage>(&image);
        tab.TargetText = engine::Ref<engine::RichTextLabel>(&label);
        tab.SwapColors = true;
        tab.OnColor = engine::Color{0, 1, 0, 1};
        tab.OffColor = engine::Color{1, 0, 0, 1};
        tab.PressedColor = engine::Color{0, 0, 1, 1};
        return tab;
    }
    void Tap(glm::vec2 at) {
        Press(at);
        Release();
    }
    // Runs enough frames for opening and closing to finish; asserting IsOpened or IsClosed
    // straight after a tap could catch a panel half way.
    void Settle() { world_.Step(60); }
};

TEST_F(ButtonsAndTabsTest, ATabOpensItsPanelAndShowsWhetherItIsOpen) {
    ZelPanel& first = Page("First", true);
    ZelPanel& second = Page("Second");
    world_.Add<arcade::PanelManager>("Panel Manager");
    arcade::ZelTabButton& firstTab = Tab(first, {200, 100});
    arcade::ZelTabButton& secondTab = Tab(second, {400, 100});
    world_.Step(1);
    EXPECT_TRUE(firstTab.IsOn);
    EXPECT_FALSE(secondTab.IsOn);
    EXPECT_EQ(secondTab.TargetGraphic->GetColor(), (engine::Color{1, 0, 0, 1}));

    Press({400, 100});
    // The pressed colour shows while the finger is still down, before the tab has opened anything.
    EXPECT_EQ(secondTab.TargetGraphic->GetColor(), (engine::Color{0, 0, 1, 1}));
    Release();
    // The second page waits for the first to close half way, and counts as on while it waits.
    EXPECT_TRUE(second.IsWaitingToOpen() || second.IsOpening());
    // Both tabs swap at the release and not when the animations end, so there is no moment with
    // two tabs lit.
    EXPECT_TRUE(secondTab.IsOn);
    EXPECT_FALSE(firstTab.IsOn);
    EXPECT_EQ(secondTab.TargetText->GetColor(), (engine::Color{0, 1, 0, 1}));
    Settle();
    ASSERT_TRUE(second.IsOpened());

    Tap({400, 100}); // without SelfClickToClose the open page stays open
    Settle();
    EXPECT_TRUE(second.IsOpened());
    // The same tap on the same open page now closes it, so only this flag separates the two
    // outcomes.
    secondTab.SelfClickToClose = true;
    Tap({400, 100});
    Settle();
    EXPECT_TRUE(second.IsClosed());
    EXPECT_FALSE(secondTab.IsOn);
}

TEST_F(ButtonsAndTabsTest, ADragCapturedAboveOpensNoTabAndClicksNoButton) {
    ZelPanel& page = Page("Page");
    world_.Add<arcade::PanelManager>("Panel Manager");
    engine::UiImage& area = Image("Area", {400, 300}, {800, 600});
    area.Owner().AddComponent<arcade::ZelGestureCapturer>().CaptureType = arcade::GestureType::Horizontal;
    arcade::ZelTabButton& tab = Tab(page, {200, 300});
    // The capturer must sit above the tab in the hierarchy, because presses are handed upwards
    // from the widget.
    tab.Owner().SetParent(&area.Owner());
    // Widgets inside a scroll area hand their presses up to it, as a carousel's items do.
    tab.Owner().AddComponent<arcade::ZelEventsPropagator>();
    engine::UiImage& buttonImage = Image("Button", {600, 300}, {100, 100});
    buttonImage.Owner().SetParent(&area.Owner());
    auto& button = buttonImage.Owner().AddComponent<arcade::ZelButton>();
    buttonImage.Owner().AddComponent<arcade::ZelEventsPropagator>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    world_.Step(1);

    for (glm::vec2 at : {glm::vec2{200, 300}, glm::vec2{600, 300}}) {
        Press(at);
        // A sideways move of 30 pixels is what the horizontal capturer takes as its gesture; from
        // then on the release belongs to it.
        MoveTo(at + glm::vec2(30, 0));
        MoveTo(at + glm::vec2(0, 0)); // back over the widget before lifting
        Release();
        // A capture must not outlast its gesture: after the release both widgets accept input
        // again, including the one that was not dragged.
        EXPECT_TRUE(tab.IsButtonEnabled());
        EXPECT_TRUE(button.IsButtonEnabled());
    }
    // Waiting first matters, since a page opened by mistake might not yet show it right after the
    // release.
    Settle();
    EXPECT_TRUE(page.IsClosed());
    EXPECT_EQ(clicks, 0);

    // Without this control the zero above would also pass if the click handler were never reached
    // at all.
    Tap({600, 300}); // a plain tap still clicks
    EXPECT_EQ(clicks, 1);
}

TEST(NavigationBarTest, ItShowsThePanelsTitleAndABackButtonToThePreviousPanel) {
    for (bool showBack : {true, false}) {
        SCOPED_TRACE(showBack);
        // A new fixture for each pass keeps the panels opened in the first pass out of the second.
        PanelFixture f;
        ZelPanel& first = f.Panel("First", nullptr, PanelType::Dependent, false, true);
        ZelPanel& second = f.Panel("Second");
        for (ZelPanel* p : {&first, &second}) {
            auto& title = f.world.CreateObject("Title", &p->Owner()).AddComponent<engine::RichTextLabel>();
            title.SetText(p->Owner().Name() + " title");
            p->Title = engine::Ref<engine::RichTextLabel>(&title);
        }
        engine::SceneObject& barObject = f.world.CreateObject("Bar", &second.Owner());
        // The bar is switched on only after its texts, button and flags are wired, so its
        // activation does not run on unset references.
        barObject.SetActive(false);
        barObject.AddComponent<engine::RectTransform>();
        auto& titleText = f.world.CreateObject("Shown", &barObject).AddComponent<engine::RichTextLabel>();
        auto& previousText =
            f.world.CreateObject("Previous", &barObject).AddComponent<engine::RichTextLabel>();
        auto& back = f.world.CreateObject("Back", &barObject).AddComponent<engine::Button>();
        auto& bar = barObject.AddComponent<arcade::ZelNavigationBar>();
        bar.PanelProperties.WithParent = true;
        bar.PanelType = PanelType::Independent;
        bar.PanelTitleText = engine::Ref<engine::RichTextLabel>(&titleText);
        bar.PreviousPanelTitleText = engine::Ref<engine::RichTextLabel>(&previousText);
        bar.BackButton = engine::Ref<engine::Button>(&back);
        bar.ShowBackButton = showBack;
        barObject.SetActive(true);
        f.Manager();
        f.Settle();
        // Nothing above assigns the bar's Panel; it comes from the hierarchy, where the bar is a
        // child of Second.
        EXPECT_EQ(bar.Panel.Get(), &second);

        second.Open();
        f.Settle();
        EXPECT_EQ(titleText.Text(), "Second title");
        // With the flag off, the button's own object is inactive and the previous title stays
        // empty, even though First did come before.
        EXPECT_EQ(back.Owner().ActiveSelf(), showBack);
        EXPECT_EQ(previousText.Text(), showBack ? "First title" : "");
        // The handler is called directly, so going back is checked in both passes, also when the
        // button is hidden.
        bar.OnBackClick();
        f.Settle();
        EXPECT_TRUE(first.IsOpened());
    }
}

} // namespace
} // namespace volleytest
