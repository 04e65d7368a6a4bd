/*
 * Exercises the pop-up controller against a small effects scene: which template, parent, position
 * and colour each overload picks, how a pop-up moves, fades and removes itself, and what happens
 * when a container, label or panel is lacking. Tests ask the controller for a pop-up, look at it
 * before any frame passes to check its placement, or step the world a counted number of frames to
 * check its life. Expected values come mostly from the template prefabs, so retuning a prefab's
 * lift, rise or duration need not break the placement checks.
 */
#include "src/screens/TextPopUp.h"

#include "engine/core/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "src/screens/PopUpManager.h"
#include "src/screens/TextPopUpController.h"
#include "src/support/EffectsSceneFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using engine::Color;
using engine::RectTransform;
using engine::Ref;
using volley::TextPopUp;

// GoogleTest builds a new fixture object for every test, so each one starts with its own scene and
// a panel without earlier pop-ups.
class TextPopUpTest : public ::testing::Test {
protected:
    volley::TextPopUpController& Controller() {
        return volley::PopUpManager::Instance()->TextPopUpController();
    }
    // Gives the prefab's own component, not a copy in the scene, so tests can both pass it as the
    // template and read expected settings from it.
    const TextPopUp& Template(const char* path) {
        return *engine::Assets::LoadPrefab(path)->GetComponent<TextPopUp>();
    }
    // Drops the depth and keeps the pixel position, which is what a pop-up on the canvas is placed
    // by.
    glm::vec2 ScreenPoint(glm::vec3 world) { return glm::vec2(scene.GameCamera().WorldToScreenPoint(world)); }

    volleytest::EffectsSceneFixture scene;
};

TEST_F(TextPopUpTest, EveryPopUpOverloadPicksItsTemplateContainerPositionAndColour) {
    const TextPopUp& big =
        Template("prefabs/popups/big"); // the given template; the default is the standard one
    const Ref<RectTransform> other = &scene.Rect("Canvas/Other");
    // Near the middle of the screen, so that no pop-up has to be moved back inside it.
    const glm::vec3 p(0.3f, 1, 4), origin(0.f);
    const Color red(1, 0, 0, 1);
    const char* panel = "Canvas/PopUps/Content";
    const char* given = "Canvas/Other";
    // Screen means lifted above the place where the world point is seen, World means exactly on
    // the world point, and Unmoved means the template's own local position.
    enum class At { Screen, World, Unmoved };
    struct Row {
        const char* overload;
        // Returns the new pop-up by reference, so the loop can inspect exactly the one this
        // overload made.
        std::function<TextPopUp&(volley::TextPopUpController&)> call;
        const char* templateName;
        const char* container; // nullptr: at the root of the scene
        At at;
        glm::vec3 world;
        bool coloured;
    };
    // Overloads without a position fall into two groups. Given a template but no colour, they
    // leave the pop-up where the template stands; the others mark the world origin. A change to
    // how one overload forwards to another shows up here as a wrong place, parent or colour.
    const Row rows[] = {
        {"text, color, position, template, container",
         [&](auto& c) -> TextPopUp& { return c.PopUp("a", red, p, big, other); }, "Big Pop Up", given,
         At::Screen, p, true},
        {"text, template, container", [&](auto& c) -> TextPopUp& { return c.PopUp("a", big, other); },
         "Big Pop Up", given, At::Unmoved, origin, false},
        {"text, position, template, container",
         [&](auto& c) -> TextPopUp& { return c.PopUp("a", p, big, other); }, "Big Pop Up", given, At::Screen,
         p, false},
        {"text, position, template, worldSpace",
         [&](auto& c) -> TextPopUp& { return c.PopUp("a", p, big, true); }, "Big Pop Up", nullptr, At::World,
         p, false},
        {"text, position, template, !worldSpace",
         [&](auto& c) -> TextPopUp& { return c.PopUp("a", p, big, false); }, "Big Pop Up", panel, At::Screen,
         p, false},
        {"text, color, position, template", [&](auto& c) -> TextPopUp& { return c.PopUp("a", red, p, big); },
         "Big Pop Up", panel, At::Screen, p, true},
        {"text, position, template", [&](auto& c) -> TextPopUp& { return c.PopUp("a", p, big); },
         "Big Pop Up", panel, At::Screen, p, false},
        {"text, color, position, container",
         [&](auto& c) -> TextPopUp& { return c.PopUp("a", red, p, other); }, "Standard Pop Up", given,
         At::Screen, p, true},
        {"text, position, container", [&](auto& c) -> TextPopUp& { return c.PopUp("a", p, other); },
         "Standard Pop Up", given, At::Screen, p, false},
        {"text, color, position", [&](auto& c) -> TextPopUp& { return c.PopUp("a", red, p); },
         "Standard Pop Up", panel, At::Screen, p, true},
        {"text, color, template", [&](auto& c) -> TextPopUp& { return c.PopUp("a", red, big); }, "Big Pop Up",
         panel, At::Screen, origin, true},
        {"text, template", [&](auto& c) -> TextPopUp& { return c.PopUp("a", big); }, "Big Pop Up", panel,
         At::Unmoved, origin, false},
        {"text, color, container", [&](auto& c) -> TextPopUp& { return c.PopUp("a", red, other); },
         "Standard Pop Up", given, At::Screen, origin, true},
        {"text, container", [&](auto& c) -> TextPopUp& { return c.PopUp("a", other); }, "Standard Pop Up",
         given, At::Screen, origin, false},
        {"text, position", [&](auto& c) -> TextPopUp& { return c.PopUp("a", p); }, "Standard Pop Up", panel,
         At::Screen, p, false},
        {"text, color", [&](auto& c) -> TextPopUp& { return c.PopUp("a", red); }, "Standard Pop Up", panel,
         At::Screen, origin, true},
        {"text", [&](auto& c) -> TextPopUp& { return c.PopUp("a"); }, "Standard Pop Up", panel, At::Screen,
         origin, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.overload);
        // No frame is stepped in this loop, so the positions and colours read below are the
        // starting ones, before any rise or fade.
        TextPopUp& popUp = row.call(Controller());
        const engine::Transform& t = popUp.GetTransform();
        const TextPopUp& original = Template(
            std::string(row.templateName) == "Big Pop Up" ? "prefabs/popups/big" : "prefabs/popups/standard");
        // The clone keeps the template's name unchanged, which is how the row tells which prefab
        // was used.
        EXPECT_EQ(popUp.Owner().Name(), row.templateName);
        EXPECT_EQ(popUp.Label()->Text(), "a");
        // A world-space pop-up has no parent at all, so it is not carried along by the canvas.
        if (row.container)
            EXPECT_EQ(t.Parent(), &scene.Object(row.container).GetTransform());
        else
            EXPECT_EQ(t.Parent(), nullptr);
        switch (row.at) {
        case At::Screen: // above the point by the template's lift (the canvas is not scaled)
            EXPECT_NEAR(t.Position().x, ScreenPoint(row.world).x, 1e-2f);
            EXPECT_NEAR(t.Position().y, ScreenPoint(row.world).y + original.settings.Lift, 1e-2f);
            break;
        // The world point is used as given, without the lift that the screen placement adds, so
        // the comparison can be exact.
        case At::World:
            EXPECT_EQ(t.Position(), row.world);
            break;
        case At::Unmoved:
            // Local positions are compared because the clone has a parent and the template's world
            // position would mean something else.
            EXPECT_EQ(t.LocalPosition(), original.GetTransform().LocalPosition());
            break;
        }
        // Without a colour argument the label has to keep the colour set in its template.
        const Color expected =
            row.coloured ? red : original.Owner().GetComponent<engine::RichTextLabel>()->GetColor();
        const Color colour = popUp.Label()->GetColor();
        // Alpha is left out of the comparison, since the pop-up fades it during its life.
        EXPECT_NEAR(colour.r, expected.r, 1e-2f);
        EXPECT_NEAR(colour.g, expected.g, 1e-2f);
        EXPECT_NEAR(colour.b, expected.b, 1e-2f);
        scene.world.Destroy(&popUp.Owner());
    }
}

// Covers three kinds of unusable container: one already destroyed, one never set, and one marked
// for destruction in the current frame. Each time the pop-up must fall back to the scene root at
// the exact world point.
TEST_F(TextPopUpTest, AContainerThatIsGoneOrEmptyPlacesThePopUpInTheWorld) {
    engine::SceneObject& doomed = scene.world.CreateObject("Doomed", &scene.Object("Canvas"));
    const Ref<RectTransform> container = &engine::RequireRectTransform(doomed);
    scene.world.Destroy(&doomed);
    // Destruction takes effect when the frame ends, and only then does the reference turn false.
    scene.world.Step(1);
    ASSERT_FALSE(container);
    const glm::vec3 p(2, 1, 4);
    for (const Ref<RectTransform>& gone : {container, Ref<RectTransform>()}) {
        TextPopUp& popUp = Controller().PopUp("+1", p, gone);
        EXPECT_EQ(popUp.GetTransform().Parent(), nullptr);
        EXPECT_EQ(popUp.GetTransform().Position(), p);
    }

    // No step follows the Destroy call here, so the object still exists and a plain null check on
    // the reference would accept it. The controller has to look at the destruction mark as well.
    engine::SceneObject& marked = scene.world.CreateObject("Marked", &scene.Object("Canvas"));
    scene.world.Destroy(&marked);
    TextPopUp& popUp = Controller().PopUp("+1", p, Ref<RectTransform>(&engine::RequireRectTransform(marked)));
    EXPECT_EQ(popUp.GetTransform().Parent(), nullptr)
        << "a container going away this frame would take it along";
}

// Follows two pop-ups started 15 frames apart through their whole one-second life, at 60 frames to
// the second, to show that neither one's timing disturbs the other.
TEST_F(TextPopUpTest, APopUpRisesSwellsAndFadesOverItsDurationThenRemovesItself) {
    TextPopUp& first = Controller().PopUp("+1", glm::vec3(0, 1, 0));
    const glm::vec3 start = first.GetTransform().LocalPosition(), scale = first.GetTransform().LocalScale();
    const float rise = first.settings.UpDistance;
    // Tracks the object by a reference that turns false on removal; the plain reference to the
    // pop-up must not be used after that.
    const Ref<engine::SceneObject> firstObject(&first.Owner());
    scene.world.Step(15);
    TextPopUp& second = Controller().PopUp("+2", glm::vec3(1, 2, 3));
    const glm::vec3 secondStart = second.GetTransform().LocalPosition();
    const Ref<engine::SceneObject> secondObject(&second.Owner());

    scene.world.Step(15); // the first is half-way, the second a quarter of the way
    // Out-quad at half time gives 1 - 0.5 * 0.5 = 0.75 of the rise, comfortably between the two
    // bounds.
    const float y = first.GetTransform().LocalPosition().y - start.y;
    EXPECT_GT(y, 0.5f * rise) << "out-quad is past half its distance at half its time";
    EXPECT_LT(y, rise);
    // By half time the fade must have begun and brought alpha under a half, but not yet have
    // hidden the label.
    const float alpha = first.Label()->GetColor().a;
    EXPECT_GT(alpha, 0.f);
    EXPECT_LT(alpha, 0.5f);
    EXPECT_NE(first.GetTransform().LocalScale(), scale) << "the punch swells the label";
    EXPECT_GT(second.GetTransform().LocalPosition().y - secondStart.y, 0.f);
    // At a quarter of its time the second has covered 1 - 0.75 * 0.75 = 0.44 of the same rise,
    // against 0.75 for the first.
    EXPECT_LT(second.GetTransform().LocalPosition().y - secondStart.y, y) << "each keeps its own time";

    scene.world.Step(28); // 58 frames
    EXPECT_TRUE(firstObject);
    scene.world.Step(4); // 62 frames: a second has passed
    EXPECT_FALSE(firstObject);
    EXPECT_TRUE(secondObject) << "the second is still on its way";
    // The second started at frame 15, so at frame 77 it is 62 frames old, the age at which the
    // first was already gone.
    scene.world.Step(15);
    EXPECT_FALSE(secondObject);
}

// The failure has to be clean: the controller throws, and whatever it cloned before noticing the
// absent label must not stay in the scene.
TEST_F(TextPopUpTest, ATemplateWithoutALabelIsRefusedAndLeavesNoPopUpBehind) {
    engine::SceneObject& bare = scene.world.CreateObject("Bare Pop Up");
    // Made inactive before it gets the component, so it serves as a template and not as a live
    // pop-up.
    bare.SetActive(false);
    engine::RequireRectTransform(bare);
    const TextPopUp& withoutLabel = bare.AddComponent<TextPopUp>();
    engine::SceneObject& content = scene.Object("Canvas/PopUps/Content");
    // The two calls take the two placements, on the panel and in the world, because each could
    // leave its clone in a different spot.
    EXPECT_THROW(Controller().PopUp("+1", glm::vec3(0, 1, 0), withoutLabel), engine::MissingKeyError);
    EXPECT_THROW(Controller().PopUp("+1", glm::vec3(0, 1, 0), withoutLabel, true), engine::MissingKeyError);
    // Gives a clone that was only marked for destruction the frame it needs to go.
    scene.world.Step(1);
    EXPECT_EQ(content.GetTransform().ChildCount(), 0u);
    // The child count above cannot see a world-space clone, which would stand at the scene root,
    // so the whole world is searched and only the template may turn up.
    for (const TextPopUp* left : scene.world.FindAll<TextPopUp>())
        EXPECT_EQ(&left->Owner(), &bare) << "no clone is left that nothing would fade";
}

TEST_F(TextPopUpTest, APopUpMarkingAPointNearAnEdgeStartsAndRisesInsideTheScreen) {
    const TextPopUp& big = Template("prefabs/popups/big");
    const RectTransform& panel = scene.Rect("Canvas/PopUps/Content");
    // Corner 0 is the lower left and corner 2 the upper right, so these two are enough to bound a
    // box.
    const auto area = panel.GetWorldCorners();
    const engine::Camera& camera = scene.GameCamera();
    struct Case {
        const char* name;
        glm::vec2 screen; // where the marked point is seen
    };
    const Case cases[] = {
        {"left edge", {5.f, 900.f}},
        {"right edge", {1075.f, 900.f}},
        {"top", {540.f, 1915.f}},
        {"bottom", {540.f, 3.f}},
        {"top-right corner", {1079.f, 1919.f}},
        {"off the screen", {-300.f, 2500.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The point is placed 12 units in front of the camera so that it is seen at exactly the
        // chosen pixel, including the case that lies outside the screen.
        const glm::vec3 world = camera.ScreenToWorldPoint({c.screen.x, c.screen.y, 12.f});
        TextPopUp& popUp = Controller().PopUp("Perfect!", world, big);
        // Taken before any frame passes, so this is the box at its starting height.
        const auto box = popUp.GetComponent<RectTransform>()->GetWorldCorners();
        EXPECT_GE(box[0].x, area[0].x - 1e-2f);
        EXPECT_GE(box[0].y, area[0].y - 1e-2f);
        EXPECT_LE(box[2].x, area[2].x + 1e-2f);
        // The box climbs by UpDistance during its life, so the top edge needs that much room to
        // spare; the other three edges are tightest at the start.
        EXPECT_LE(box[2].y + popUp.settings.UpDistance, area[2].y + 1e-2f) << "it rises inside too";
        scene.world.Destroy(&popUp.Owner());
    }
}

// Shows that the pop-ups run on unscaled time. At a scale of 0.3 a one-second pop-up gets 63
// frames below, which is 1.05 real seconds but only 0.315 scaled ones, so one that followed the
// scale would still be there.
TEST_F(TextPopUpTest, ATemplateInRealTimeIsGoneOnTimeDuringSlowMotion) {
    engine::Time::SetTimeScale(0.3f);
    for (const char* path : {"prefabs/popups/big", "prefabs/popups/standard"}) {
        SCOPED_TRACE(path);
        const TextPopUp& popUpTemplate = Template(path);
        ASSERT_TRUE(popUpTemplate.settings.Unscaled) << "the game's pop-ups do not wait for slow motion";
        const Ref<engine::SceneObject> popUp(
            &Controller().PopUp("+1", glm::vec3(0.f), popUpTemplate).Owner());
        // The three extra frames leave room for the start and for the removal at the end of a
        // frame.
        scene.world.Step(static_cast<int>(popUpTemplate.settings.Duration * 60.f) + 3);
        EXPECT_FALSE(popUp);
    }
    // The scale is static and does not belong to this test's scene, so it is put back to normal
    // speed.
    engine::Time::SetTimeScale(1.f);
}

TEST_F(TextPopUpTest, TheOverloadsOnThePanelNeedAPopUpPanel) {
    // Removes the parent of the default container, leaving the canvas itself in place.
    scene.world.Destroy(&scene.Object("Canvas/PopUps"));
    scene.world.Step(1);
    EXPECT_THROW(Controller().PopUp("+1"), engine::MissingKeyError);
    // World-space placement never touches the panel, so it must go on working without one.
    EXPECT_NO_THROW(Controller().PopUp("+1", glm::vec3(0.f), Template("prefabs/popups/standard"), true));
}

} // namespace
