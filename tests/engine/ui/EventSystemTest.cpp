/*
 * Plays mouse, touch and wheel input into a test world and checks which interface objects receive
 * which pointer events. Input is set, the world is stepped, and the event system casts a ray into
 * the canvases and sends an event to the first object, from the hit one upwards, that handles it.
 * Recorder components write the events into one shared journal, whose whole content is compared,
 * so a missing, extra or misplaced event fails the test. Each pointer has its own record: the
 * mouse under id -1 and a finger under its touch id.
 */
#include "engine/ui/EventSystem.h"

#include "UiFixture.h"
#include "engine/core/PointerBlockers.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// A static inside the function is created on first use and then lives as long as the process, so
// entries outlast a test unless they are cleared.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes every pointer event it takes as "<object> <event>".
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IInitializePotentialDragHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
public:
    // Copies the event data, so a test can look at the state as it was at the last event, whatever
    // the event system does with its record later.
    void Note(const char* what, const PointerEventData& e) {
        Journal().push_back(Name() + " " + what);
        last = e;
    }
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnInitializePotentialDrag(PointerEventData& e) override { Note("initdrag", e); }
    void OnBeginDrag(PointerEventData& e) override { Note("begindrag", e); }
    void OnDrag(PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("enddrag", e); }
    PointerEventData last;
};

// Handles clicks but not presses. A press on such an object goes on to an ancestor, which lets a
// test separate the two.
class ClickOnly : public Component, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { Journal().push_back(Name() + " click"); }
};

class EventSystemTest : public volleytest::UiTest {
protected:
    // Removes what an earlier test in the same process has written.
    EventSystemTest() { Journal().clear(); }

    // Both anchors lie at (0, 0) of the parent and the pivot in the middle, so centre is measured
    // from that corner. A test that wants a child in the middle of its parent moves the anchors to
    // 0.5 afterwards.
    UiImage& MakeImage(const std::string& name, glm::vec2 centre, glm::vec2 size,
                       SceneObject* parent = nullptr) {
        RectTransform& r = MakeRect(name, parent, {0, 0}, {0, 0}, {0.5f, 0.5f}, centre, size);
        return r.Owner().AddComponent<UiImage>();
    }
    std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
        std::vector<std::string> names;
        for (const RaycastResult& h : hits)
            names.push_back(h.object->Name());
        return names;
    }
    EventSystem& Events() { return world_.Service<EventSystem>(); }
};

TEST_F(EventSystemTest, RaycastListsTheGraphicsUnderThePointTopMostFirstAndSkipsNonTargets) {
    // At x = 410 the ray meets Back (200 to 600), Middle (300 to 500), Front (400 to 500) and the
    // small image on the other canvas (385 to 415). At x = 330 only Middle and Back are left.
    MakeImage("Back", {400, 300}, {400, 400});
    UiImage& middle = MakeImage("Middle", {400, 300}, {200, 200});
    MakeImage("Front", {450, 300}, {100, 100});
    MakeImage("Elsewhere", {50, 50}, {20, 20});
    // A later canvas (in hierarchy order) lies over the first; a higher sorting order over both.
    Canvas& top = world_.Add<Canvas>("TopCanvas");
    MakeImage("OnTopCanvas", {400, 300}, {30, 30}, &top.Owner());

    EXPECT_EQ(Names(Events().RaycastAll({410, 300})),
              (std::vector<std::string>{"OnTopCanvas", "Front", "Middle", "Back"}));
    EXPECT_EQ(Names(Events().RaycastAll({330, 300})), (std::vector<std::string>{"Middle", "Back"}));
    EXPECT_TRUE(Events().RaycastAll({700, 50}).empty());

    // The fixture's canvas now has the higher sorting order, which outweighs its earlier place in
    // the hierarchy, so its front image comes first.
    canvas_->SortingOrder = 1;
    EXPECT_EQ(Names(Events().RaycastAll({410, 300})).front(), "Front");

    // From here on Middle is taken out in one way after another. The previous way is undone before
    // or together with the next, so each check has a single cause.
    middle.RaycastTarget = false;
    EXPECT_EQ(Names(Events().RaycastAll({330, 300})), (std::vector<std::string>{"Back"}));
    middle.RaycastTarget = true;
    middle.Owner().AddComponent<CanvasGroup>().BlocksRaycasts = false;
    EXPECT_EQ(Names(Events().RaycastAll({330, 300})), (std::vector<std::string>{"Back"}));
    middle.SetEnabled(false);
    // Lets the group block ray casts again, so that only the disabled image can explain the
    // result.
    middle.Owner().GetComponent<CanvasGroup>()->BlocksRaycasts = true;
    EXPECT_EQ(Names(Events().RaycastAll({330, 300})), (std::vector<std::string>{"Back"})) << "disabled";
    middle.SetEnabled(true);
    middle.Owner().SetActive(false);
    EXPECT_EQ(Names(Events().RaycastAll({330, 300})), (std::vector<std::string>{"Back"})) << "inactive";
}

TEST_F(EventSystemTest, EachEventGoesToTheFirstObjectUpTheChainThatHandlesIt) {
    // Three nested objects cover the same point: the icon handles nothing, the row handles clicks
    // and the panel handles every event the recorder knows.
    UiImage& panel = MakeImage("Panel", {400, 300}, {300, 300});
    panel.Owner().AddComponent<PointerRecorder>();
    UiImage& row = MakeImage("Row", {0, 0}, {200, 100}, &panel.Owner());
    row.GetRectTransform().SetAnchorMin(glm::vec2(0.5f));
    row.GetRectTransform().SetAnchorMax(glm::vec2(0.5f));
    row.Owner().AddComponent<ClickOnly>();
    UiImage& icon = MakeImage("Icon", {0, 0}, {50, 50}, &row.Owner());
    icon.GetRectTransform().SetAnchorMin(glm::vec2(0.5f));
    icon.GetRectTransform().SetAnchorMax(glm::vec2(0.5f));

    // The press climbs past the icon and the row to the panel. On release the first click handler
    // up from the icon is the row, which is not the object that was pressed.
    Press({400, 300});
    Release({400, 300});
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Panel down", "Panel initdrag", "Panel up"}))
        << "the row only clicks, and the press was taken by the panel, so nobody clicks";

    Journal().clear();
    // Now the search for a click handler also ends at the panel, the same object that took the
    // press, so the click goes through.
    row.Owner().GetComponent<ClickOnly>()->SetEnabled(false);
    Press({400, 300});
    Release({400, 300});
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Panel down", "Panel initdrag", "Panel up", "Panel click"}))
        << "a disabled handler is passed over";
    const PointerEventData& e = panel.Owner().GetComponent<PointerRecorder>()->last;
    EXPECT_EQ(e.pointerId, -1);
    EXPECT_EQ(e.pointerPress.Get(), &panel.Owner());
    EXPECT_EQ(e.rawPointerPress.Get(), &icon.Owner()) << "what the ray cast hit";

    // By hand: from any object up its chain, with a fresh record.
    Journal().clear();
    // A record made by hand, with no press behind it. Send() does not need one: it walks up from
    // the given object and returns the object that handled the event, or null if none did.
    PointerEventData data = Events().MakeEventData(3);
    EXPECT_EQ(EventSystem::Send<IPointerClickHandler>(&icon.Owner(), data), &panel.Owner());
    row.Owner().GetComponent<ClickOnly>()->SetEnabled(true);
    EXPECT_EQ(EventSystem::Send<IPointerClickHandler>(&icon.Owner(), data), &row.Owner());
    // The canvas lies above the panel and has no drag handler on its way up, so nothing is called
    // and the journal gets no entry.
    EXPECT_EQ(EventSystem::Send<IDragHandler>(&canvas_->Owner(), data), nullptr);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Panel click", "Row click"}));
}

// A button inside a draggable panel: a tap clicks the button; a drag moves to the panel, and the
// button's press ends without a click.
TEST_F(EventSystemTest, ATapClicksAndADragPastTheThresholdDragsInstead) {
    UiImage& panel = MakeImage("Panel", {400, 300}, {400, 400});
    panel.Owner().AddComponent<PointerRecorder>();
    // The button covers 350 to 450 on both axes, and the panel lies under it on all sides.
    UiImage& buttonImage = MakeImage("Button", {0, 0}, {100, 100}, &panel.Owner());
    buttonImage.GetRectTransform().SetAnchorMin(glm::vec2(0.5f));
    buttonImage.GetRectTransform().SetAnchorMax(glm::vec2(0.5f));
    Button& button = buttonImage.Owner().AddComponent<Button>();
    int clicks = 0;
    button.onClick.Add([&] { ++clicks; });
    buttonImage.Owner().AddComponent<PointerRecorder>();
    // The button's object takes down, up and click itself; drags go up to the panel.
    auto* recorder = buttonImage.Owner().GetComponent<PointerRecorder>();
    // Enabled, the recorder would take the drags on the button itself. Disabled, it is passed
    // over, so the drags reach the panel and the journal holds only the panel's events.
    recorder->SetEnabled(false);

    // The button takes the press, but it has no handler for the possible drag, so that event goes
    // up to the panel.
    Press({400, 300});
    EXPECT_EQ(button.CurrentState(), SelectionState::Pressed);
    EXPECT_EQ(buttonImage.Tint(), button.PressedColor);
    MoveTo({405, 300}); // under the threshold
    Release({405, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Panel initdrag"}));

    Journal().clear();
    Press({400, 300});
    // Moving 20 pixels passes the threshold that the 5 pixels above did not reach.
    MoveTo({420, 300});
    EXPECT_EQ(button.CurrentState(), SelectionState::Highlighted) << "the drag ended the press";
    // The move to 420 brought begindrag and the first drag, and this one brings the second. The
    // release at 380 adds just enddrag.
    MoveTo({440, 310});
    MoveTo({440, 310}); // still: no drag event
    Release({380, 300});
    EXPECT_EQ(clicks, 1) << "released over the button, but it was a drag";
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Panel initdrag", "Panel begindrag", "Panel drag",
                                                   "Panel drag", "Panel enddrag"}));
    const PointerEventData& e = panel.Owner().GetComponent<PointerRecorder>()->last;
    // The press position stays where the press began, while position follows the pointer up to its
    // release.
    EXPECT_EQ(e.pressPosition, glm::vec2(400, 300));
    EXPECT_EQ(e.position, glm::vec2(380, 300));

    // Released away from what was pressed: no click.
    Press({400, 300});
    // This point is over the panel but outside the button, so the object under the release is not
    // the one pressed.
    Release({250, 150});
    EXPECT_EQ(clicks, 1);

    // Not interactable: pressed and released over it, still no click, and it looks disabled.
    button.SetInteractable(false);
    // Read without a step in between, so the tint has to change along with the state.
    EXPECT_EQ(buttonImage.Tint(), button.DisabledColor);
    Press({400, 300});
    Release({400, 300});
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(true);
    Press({400, 300});
    // Called while the button is still held down: the state is cleared and the normal colour
    // returns without a release or another frame.
    button.InstantClearState();
    EXPECT_EQ(buttonImage.Tint(), button.NormalColor);
}

TEST_F(EventSystemTest, FingersArePointersOfTheirOwnAndATouchThatIsCanceledDoesNotClick) {
    UiImage& left = MakeImage("Left", {200, 300}, {100, 100});
    UiImage& right = MakeImage("Right", {600, 300}, {100, 100});
    int leftClicks = 0, rightClicks = 0;
    left.Owner().AddComponent<Button>().onClick.Add([&] { ++leftClicks; });
    right.Owner().AddComponent<Button>().onClick.Add([&] { ++rightClicks; });
    // Builds a touch that has not moved since the last frame.
    auto touch = [](int id, glm::vec2 at, TouchPhase phase) { return Touch{id, at, {0, 0}, phase}; };
    // Both fingers go down in the same frame, so their records must be kept apart by id.
    world_.Input().SetTouches(
        {touch(4, {200, 300}, TouchPhase::Began), touch(9, {600, 300}, TouchPhase::Began)});
    world_.Step(1);
    // Asserted because the next line follows the pointer.
    ASSERT_NE(Events().Pointer(4), nullptr);
    EXPECT_EQ(Events().Pointer(4)->pointerPress.Get(), &left.Owner());
    EXPECT_EQ(Events().Pointer(9)->pointerPress.Get(), &right.Owner());
    // Both fingers are still over what they pressed, so the phase alone decides: the ended touch
    // clicks, the cancelled one does not.
    world_.Input().SetTouches(
        {touch(4, {200, 300}, TouchPhase::Ended), touch(9, {600, 300}, TouchPhase::Canceled)});
    world_.Step(1);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 0);
    // The record of a finger is gone after a frame in which the finger is no longer reported.
    world_.Input().SetTouches({});
    world_.Step(1);
    EXPECT_EQ(Events().Pointer(4), nullptr);
}

TEST_F(EventSystemTest, APressThatStartsOnABlockerNeverReachesTheInterface) {
    // A tool window over the left half of the screen.
    struct LeftHalf final : PointerBlocker {
        // Claims the points left of x = 400, which takes in the left button at 200 but not the
        // right one at 600.
        bool BlocksPointerAt(glm::vec2 p) const override { return p.x < 400.f; }
    } tools;
    world_.Service<PointerBlockers>().Add(tools);
    UiImage& left = MakeImage("Left", {200, 300}, {100, 100});
    UiImage& right = MakeImage("Right", {600, 300}, {100, 100});
    int leftClicks = 0, rightClicks = 0;
    left.Owner().AddComponent<Button>().onClick.Add([&] { ++leftClicks; });
    right.Owner().AddComponent<Button>().onClick.Add([&] { ++rightClicks; });

    Press({200, 300});
    Release({200, 300});
    EXPECT_EQ(leftClicks, 0) << "the mouse press was the tools'";
    auto touch = [](int id, glm::vec2 at, TouchPhase phase) { return Touch{id, at, {0, 0}, phase}; };
    // One finger starts on the blocker and one beside it in the same frame, so blocking has to be
    // decided for each finger by its own position.
    world_.Input().SetTouches(
        {touch(1, {200, 300}, TouchPhase::Began), touch(2, {600, 300}, TouchPhase::Began)});
    world_.Step(1);
    world_.Input().SetTouches(
        {touch(1, {200, 300}, TouchPhase::Ended), touch(2, {600, 300}, TouchPhase::Ended)});
    world_.Step(1);
    world_.Input().SetTouches({});
    world_.Step(1);
    EXPECT_EQ(leftClicks, 0) << "nor the finger's";
    EXPECT_EQ(rightClicks, 1) << "a finger beside the tools is the game's";

    // A press that started outside carries on over the blocker.
    Press({600, 300});
    MoveTo({590, 300});
    EXPECT_EQ(Events().Pointer(-1)->pointerPress.Get(), &right.Owner());
    Release({600, 300});
    EXPECT_EQ(rightClicks, 2);

    // Repeats the first press without the blocker. The click it now brings shows that the blocker
    // alone held it back before.
    world_.Service<PointerBlockers>().Remove(tools);
    Press({200, 300});
    Release({200, 300});
    EXPECT_EQ(leftClicks, 1);
}

class ScrollRecorder : public Component, public IScrollHandler {
public:
    void OnScroll(PointerEventData& e) override {
        Journal().push_back(Name() + " scroll");
        // Keeps the amount of the last scroll received, so a test can check the value as well as
        // the fact.
        notches = e.scrollDelta;
    }
    glm::vec2 notches{0.f};
};

TEST_F(EventSystemTest, TheWheelScrollsTheFirstHandlerUpTheChainFromWhatIsUnderTheMouse) {
    UiImage& list = MakeImage("List", {300, 300}, {200, 200});
    ScrollRecorder& recorder = list.Owner().AddComponent<ScrollRecorder>();
    MakeImage("Row", {0, 0}, {100, 40}, &list.Owner());
    MakeImage("Elsewhere", {650, 300}, {100, 100});
    struct LeftEdge final : PointerBlocker {
        // Covers the left edge of the list, which starts at x = 200, so a point at 210 is over the
        // list and is blocked all the same.
        bool BlocksPointerAt(glm::vec2 p) const override { return p.x < 220.f; }
    } tools;
    world_.Service<PointerBlockers>().Add(tools);
    struct Case {
        glm::vec2 mouse;
        bool scrolls;
    };
    const Case cases[] = {
        {{300, 300}, true},  // over a row without a handler of its own: the list scrolls
        {{380, 380}, true},  // over the list itself
        {{650, 300}, false}, // another object
        {{210, 300}, false}, // the list under a tool window
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison sees that case's scroll alone.
        Journal().clear();
        world_.Input().SetMousePosition(c.mouse);
        world_.Input().Scroll({0.f, -2.f});
        world_.Step(1);
        EXPECT_EQ(Journal(), c.scrolls ? std::vector<std::string>{"List scroll"} : std::vector<std::string>{})
            << c.mouse.x << ", " << c.mouse.y;
    }
    EXPECT_EQ(recorder.notches, glm::vec2(0.f, -2.f));
    Journal().clear();
    // Puts the mouse back over the list, where a turn of the wheel would be received, so an empty
    // journal can only come from the wheel standing still.
    world_.Input().SetMousePosition({300, 300});
    world_.Step(1);
    EXPECT_TRUE(Journal().empty()) << "a frame without a turn of the wheel scrolls nothing";
    EXPECT_EQ(Events().Pointer(-1)->scrollDelta, glm::vec2(0.f)) << "the record keeps no stale turn";
}

// An image that counts the ray casts that test it.
class CountingImage : public UiImage {
public:
    // Counts and then leaves the answer to the base class, so counting does not change what is
    // hit.
    bool HitTest(glm::vec2 screenPoint, const Camera* camera) const override {
        ++hitTests;
        return UiImage::HitTest(screenPoint, camera);
    }
    // Mutable, because HitTest is const.
    mutable int hitTests = 0;
};

TEST_F(EventSystemTest, TheCanvasesAreRayCastOncePerPointerAndFrame) {
    CountingImage& image = MakeRect("Target", nullptr, {0, 0}, {0, 0}, {0.5f, 0.5f}, {400, 300}, {200, 200})
                               .Owner()
                               .AddComponent<CountingImage>();
    image.Owner().AddComponent<PointerRecorder>();
    auto touch = [](int id, glm::vec2 at, TouchPhase phase) { return Touch{id, at, {0, 0}, phase}; };
    // A frame costs one hit test for the mouse and one more for each finger reported in it, so two
    // fingers make 3 and a single finger makes 2.
    struct Frame {
        const char* what;
        std::function<void()> input;
        int hitTests;
    };
    // The frames build on one another: a release needs the press before it, and the last finger to
    // end is the one that began again. Their order must be kept.
    const std::vector<Frame> frames = {
        {"hover",
         [&] {
             world_.Input().SetMousePosition({400, 300});
         },
         1},
        {"press", [&] { world_.Input().SetMouseButton(0, true); }, 1},
        {"drag",
         [&] {
             world_.Input().SetMousePosition({450, 300});
         },
         1},
        {"release", [&] { world_.Input().SetMouseButton(0, false); }, 1},
        {"two fingers begin",
         [&] {
             world_.Input().SetTouches(
                 {touch(1, {400, 300}, TouchPhase::Began), touch(2, {420, 300}, TouchPhase::Began)});
         },
         3},
        {"a finger begins again without ending",
         [&] {
             world_.Input().SetTouches(
                 {touch(1, {410, 300}, TouchPhase::Began), touch(2, {420, 300}, TouchPhase::Ended)});
         },
         3},
        {"the finger ends",
         [&] {
             world_.Input().SetTouches({touch(1, {410, 300}, TouchPhase::Ended)});
         },
         2},
    };
    for (const Frame& frame : frames) {
        // Input is set before the step that reads it, and the difference in the counter gives the
        // hit tests of that one frame.
        frame.input();
        const int before = image.hitTests;
        world_.Step(1);
        EXPECT_EQ(image.hitTests - before, frame.hitTests) << frame.what << " (the mouse hovers in each)";
    }
    // The mouse's drag ends with a click (it never left what it pressed); each finger is pressed, the
    // first cancelled without a click when it begins again, the others released with one.
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "Target down", "Target initdrag", "Target begindrag", "Target drag", "Target up",
                             "Target click", "Target enddrag", "Target down", "Target initdrag",
                             "Target down", "Target initdrag", "Target up", "Target down", "Target initdrag",
                             "Target up", "Target click", "Target up", "Target click"}))
        << "the same events as when every event cast again";
}

TEST_F(EventSystemTest, ASliderFollowsThePointerFromThePressAndMovesItsFill) {
    // With its pivot at the left end, the track runs from x = 100 to 500. For a maximum of 10 a
    // point gives (x - 100) / 400 * 10, so 300 gives 5 and 302 gives 5.05.
    RectTransform& track = MakeRect("Slider", nullptr, {0, 0}, {0, 0}, {0, 0.5f}, {100, 300}, {400, 20});
    track.Owner().AddComponent<UiImage>();
    Slider& slider = track.Owner().AddComponent<Slider>();
    RectTransform& fill = MakeRect("Fill", &track.Owner(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {0, 0});
    fill.Owner().AddComponent<UiImage>();
    slider.FillRect = Ref<RectTransform>(&fill);
    slider.MaxValue = 10.f;
    std::vector<float> seen;
    // Hears four changes: 2.5 from SetValue, then 5, 5.05 and 10 from the pointer. The release at
    // the same place changes nothing and is not reported.
    slider.onValueChanged.Add([&](float v) { seen.push_back(v); });
    // A quarter of the range, so the fill takes a quarter of the 400 wide track.
    slider.SetValue(2.5f);
    EXPECT_NEAR(fill.GetRect().width, 100.f, 1e-3f);

    Press({300, 300});
    EXPECT_NEAR(slider.Value(), 5.f, 1e-4f);
    MoveTo({302, 300}); // a slider drags from the first pixel
    EXPECT_NEAR(slider.Value(), 5.05f, 1e-4f);
    // Far beyond the right end at 500, where the formula would give 20.
    MoveTo({900, 300});
    EXPECT_FLOAT_EQ(slider.Value(), 10.f) << "clamped";
    Release({900, 300});
    EXPECT_NEAR(fill.GetRect().width, 400.f, 1e-3f);
    ASSERT_EQ(seen.size(), 4u);
    // Switched on after the changes were counted, so the call below does not affect that count.
    // 3.4 becomes 3.
    slider.WholeNumbers = true;
    slider.SetValue(3.4f);
    EXPECT_EQ(slider.Value(), 3.f);
}

} // namespace
} // namespace engine
