/*
 * Checks that effect requests create the right object, in the right place, from the right
 * template. Confetti and world-space text become new roots of the active scene, while the other
 * texts become children of the pop-up panel, so the helpers fetch the newest root or the newest
 * panel child after a call. Expected screen positions are worked out with the scene's own camera
 * and with the lift stored in the prefabs, so they follow changes to either. One test needs no
 * manager and plays the confetti prefabs in a bare world until they are gone.
 */
#include "src/gameplay/EffectsManager.h"

#include "engine/core/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RichTextLabel.h"
#include "src/screens/TextPopUp.h"
#include "src/support/EffectsSceneFixture.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

using Type = volley::EffectsManager::ConfettiType;

class EffectsManagerTest : public ::testing::Test {
protected:
    volley::EffectsManager& Effects() { return *volley::EffectsManager::Instance(); }
    size_t Roots() { return scene.world.ActiveScene().Roots().size(); }
    // Gives the object just created only while new roots are appended at the end, so call it
    // directly after the effect under test.
    engine::SceneObject& LastRoot() { return *scene.world.ActiveScene().Roots().back(); }
    // Reads the last child of the panel, which is the newest pop-up. At least one must have been
    // shown, since an empty panel has no last child.
    engine::Transform& LastPopUp() {
        engine::Transform& content = scene.Object("Canvas/PopUps/Content").GetTransform();
        return content.Child(content.ChildCount() - 1);
    }

    volleytest::EffectsSceneFixture scene;
};

TEST_F(EffectsManagerTest, TheConfettiTableMapsEachListedTypeToItsTemplate) {
    // The scene lists Confetti_1 and Confetti_3 only.
    const auto& map = Effects().ConfettiTemplates();
    ASSERT_EQ(map.size(), 2u);
    // Keys count from zero: Confetti_1 is found under 0 and Confetti_3 under 2. Key 1 has no
    // entry, which the Confetti_2 request below relies on.
    EXPECT_EQ(map.at(0).Get(), engine::Assets::LoadPrefab("prefabs/confetti/confetti_1"));
    EXPECT_EQ(map.at(2).Get(), engine::Assets::LoadPrefab("prefabs/confetti/confetti_3"));

    // The scene already has roots of its own, so clones are counted as a difference from this
    // number.
    const size_t before = Roots();
    Effects().PlayConfetti(Type::Confetti_3);
    ASSERT_EQ(Roots(), before + 1);
    const engine::SceneObject& original = *engine::Assets::LoadPrefab("prefabs/confetti/confetti_3");
    engine::SceneObject& clone = LastRoot();
    EXPECT_EQ(clone.Name(), original.Name());
    const glm::vec3 offset = clone.GetTransform().Position() - original.GetTransform().Position();
    EXPECT_LT(glm::length(offset), 1e-4f) << "where the template says";
    EXPECT_NEAR(glm::abs(glm::dot(clone.GetTransform().Rotation(), original.GetTransform().Rotation())), 1.f,
                1e-5f);

    // The missing entry has to be noticed before anything is cloned, which the unchanged root
    // count on the next line confirms.
    EXPECT_THROW(Effects().PlayConfetti(Type::Confetti_2), engine::MissingKeyError);
    EXPECT_EQ(Roots(), before + 1) << "a type without an entry clones nothing";
}

TEST(Confetti, EachBurstCelebratesThenCleansItselfUp) {
    for (const char* path : {"prefabs/confetti/confetti_1", "prefabs/confetti/confetti_2",
                             "prefabs/confetti/confetti_3", "prefabs/confetti/confetti_4"}) {
        SCOPED_TRACE(path);
        engine::TestWorld world;
        engine::SceneObject& confetti = engine::Instantiate(*engine::Assets::LoadPrefab(path));
        // Remains valid to ask after the confetti has destroyed itself, unlike the plain reference
        // above it.
        const engine::Ref<engine::SceneObject> alive(&confetti);
        const auto emitters = confetti.GetComponentsInChildren<engine::ParticleSystem>(false);
        EXPECT_GE(emitters.size(), 3u) << "pieces of several colours";
        // Half a second in, the confetti must still be alive, because the emitter pointers
        // gathered above are read right after this.
        world.Step(30);
        int particles = 0;
        for (engine::ParticleSystem* e : emitters)
            particles += e->particleCount();
        EXPECT_GE(particles, 100);
        // 300 more steps, so the five seconds are counted from the particle check. From here on
        // only the reference may be used.
        world.Step(5 * 60);
        EXPECT_FALSE(alive) << "gone within five seconds";
    }
}

TEST_F(EffectsManagerTest, TextsGoToThePopUpPanelWithTheirTemplates) {
    const glm::vec3 coin(2, 1, 4);
    // Converting to vec2 drops the depth, leaving the pixel position that the panel's children are
    // compared with.
    const glm::vec2 coinOnScreen(scene.GameCamera().WorldToScreenPoint(coin));
    const engine::Color red(1, 0, 0, 1);
    // Reads the lift from the template itself, so changing a prefab's lift does not break the
    // expected heights.
    const auto lift = [](const char* prefab) {
        return engine::Assets::LoadPrefab(prefab)->GetComponent<volley::TextPopUp>()->settings.Lift;
    };

    Effects().ShowText("+1", coin);
    EXPECT_EQ(LastPopUp().Owner().Name(), "Standard Pop Up");
    EXPECT_NEAR(LastPopUp().Position().x, coinOnScreen.x, 1e-2f);
    EXPECT_NEAR(LastPopUp().Position().y, coinOnScreen.y + lift("prefabs/popups/standard"), 1e-2f)
        << "above the coin, not on it";

    Effects().ShowText("+5", red, coin);
    EXPECT_EQ(LastPopUp().Owner().Name(), "Standard Pop Up");
    EXPECT_EQ(LastPopUp().Owner().GetComponent<engine::RichTextLabel>()->GetColor(), red);

    Effects().ShowBigText("AWESOME");
    EXPECT_EQ(LastPopUp().Owner().Name(), "Big Pop Up");
    // Half of 1080 by 1920. Without a position or colour the text stays where its template places
    // it, so no lift is added here.
    EXPECT_NEAR(LastPopUp().Position().x, 540.f, 1e-2f) << "not moved: the middle of the screen";
    EXPECT_NEAR(LastPopUp().Position().y, 960.f, 1e-2f);

    Effects().ShowBigText("PERFECT", red);
    // The overload with a colour but no position does not stay in the middle like the one above:
    // it is placed over the projected world origin, raised by the big template's lift.
    const glm::vec2 originOnScreen(scene.GameCamera().WorldToScreenPoint(glm::vec3(0.f)));
    EXPECT_EQ(LastPopUp().Owner().GetComponent<engine::RichTextLabel>()->Text(), "PERFECT");
    EXPECT_NEAR(LastPopUp().Position().x, originOnScreen.x, 1e-2f) << "over the world origin";
    EXPECT_NEAR(LastPopUp().Position().y, originOnScreen.y + lift("prefabs/popups/big"), 1e-2f);
    EXPECT_EQ(LastPopUp().Owner().GetComponent<engine::RichTextLabel>()->GetColor(), red);

    const glm::vec3 aim(0.3f, 0, 6);
    const glm::vec2 aimOnScreen(scene.GameCamera().WorldToScreenPoint(aim));
    Effects().ShowBigText("PERFECT", aim);
    EXPECT_EQ(LastPopUp().Owner().Name(), "Big Pop Up");
    EXPECT_NEAR(LastPopUp().Position().x, aimOnScreen.x, 1e-2f) << "over the aim mark";
    // Only a lower bound of 50 above the mark, so the lift may change as long as the mark stays
    // uncovered.
    EXPECT_GT(LastPopUp().Position().y, aimOnScreen.y + 50.f) << "above it, leaving the mark in sight";
}

TEST_F(EffectsManagerTest, AWorldSpaceTextStandsExactlyAtThePositionFacingAwayFromTheCamera) {
    const glm::vec3 p(3, 2, 8);
    const size_t popUpsBefore = scene.Object("Canvas/PopUps/Content").GetTransform().ChildCount();
    Effects().ShowTextInWorldSpace("HEADSHOT", p);
    engine::SceneObject& popUp = LastRoot();
    EXPECT_EQ(popUp.Name(), "World Pop Up");
    // Exact equality is intended: the position is passed through unchanged, so there is no
    // rounding to allow for.
    EXPECT_EQ(popUp.GetTransform().Position(), p) << "no screen conversion";
    EXPECT_EQ(popUp.GetComponent<engine::RichTextLabel>()->Text(), "HEADSHOT");
    EXPECT_EQ(scene.Object("Canvas/PopUps/Content").GetTransform().ChildCount(), popUpsBefore);
    scene.world.Step(1);
    const glm::vec3 away = glm::normalize(p - scene.Object("Main Camera").GetTransform().Position());
    // Forward must point from the camera towards the text, which lets the text be read unmirrored.
    // A dot product of 0.999 allows about 2.6 degrees of error.
    EXPECT_GT(glm::dot(popUp.GetTransform().Forward(), away), 0.999f);
}

} // namespace
