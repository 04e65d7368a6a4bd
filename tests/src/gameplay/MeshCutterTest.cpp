/*
 * Sets a box in a cutting blade's volume and checks what is there some frames later: two halves,
 * or the untouched box. CutWorld builds the blade, the box and a level root holding the box, and
 * StepUntilCut runs frames until that root has a second child, which is how a cut is noticed. The
 * first test sets up the cutter before stepping the world, then follows the halves from the cut
 * through their collider swap to the end of their lifetime.
 */
#include "src/gameplay/MeshCutter.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SliceCapRenderer.h"
#include "tests/src/gameplay/EnemyFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::CollisionDetectionMode;
using engine::RigidBody;
using engine::SceneObject;
using volley::ColliderType;
using volley::MeshCutter;

// A blade turned a quarter about +y, so its right, the cut's normal, is -z, and a kinematic unit box
// on layer "PlayerBody" placed across it at the start. The blade cuts "PlayerBody" only.
struct CutWorld : volleytest::EnemyFixture {
    SceneObject* level_ = nullptr;
    SceneObject* victim = nullptr;
    MeshCutter* cutter = nullptr;
    glm::vec3 right{0.f};

    CutWorld(glm::vec3 victimOffset, const char* victimLayer) {
        StartWorld();
        // The quarter turn swaps the trigger's sides in the world: its 2.4 runs along z and
        // reaches 1.2 to either side of the plane at z 0, which the near-miss case below depends
        // on.
        SceneObject& blade = Place(R"({"name": "Blade", "position": [0, 3, 0], "rotation": [0, 90, 0],
            "components": [{"type": "BoxCollider", "IsTrigger": true, "Size": [2.4, 2, 2]}, {"type": "MeshCutter"}]})");
        cutter = blade.GetComponent<MeshCutter>();
        cutter->layerMask = engine::LayerMask::GetMask("PlayerBody");
        right = blade.GetTransform().Right();
        level_ = &world.CreateObject("Level");
        victim = &Place(R"({"name": "Log", "position": [0, 3, 0], "components": [
            {"type": "RigidBody", "IsKinematic": true, "UseGravity": false, "Mass": 2},
            {"type": "BoxCollider"},
            {"type": "MeshRenderer", "Mesh": "Box", "Material": {"asset": "materials/base_wall"}}]})",
                        level_);
        victim->SetLayer(victimLayer);
        victim->GetTransform().SetPosition(glm::vec3(0.f, 3.f, 0.f) + victimOffset);
    }

    // Steps until the blade has cut (at most half a second); the halves, the victim first.
    std::vector<SceneObject*> StepUntilCut() {
        // The box is the level's single child at first, so a second child means a cut. With no cut
        // in 30 frames the list comes back with one entry, so a caller has to check its size
        // before using the second.
        for (int frame = 0; frame < 30 && level_->Children().size() < 2; ++frame)
            world.Step(1);
        std::vector<SceneObject*> halves;
        for (const auto& child : level_->Children())
            halves.push_back(child.get());
        return halves;
    }

    template <class T> size_t Count(SceneObject& object) { return object.GetComponents<T>().size(); }
};

TEST(MeshCutter, ABodyOfTheMaskEnteringTheBladeIsCutInTwoHalvesPushedApartAlongItsRight) {
    const struct {
        const char* what;
        ColliderType colliders;
        bool useGravity;
        CollisionDetectionMode mode;
        float destroyAfter;
        bool capMaterial;
    } cases[] = {
        {"mesh colliders", ColliderType::meshCollider, true, CollisionDetectionMode::Continuous, -1.f, true},
        {"box colliders", ColliderType::boxCollider, false, CollisionDetectionMode::Discrete, 0.5f, false},
        {"no colliders", ColliderType::none, true, CollisionDetectionMode::ContinuousDynamic, 0.f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CutWorld w({0.f, 0.f, 0.f}, "PlayerBody");
        MeshCutter& cutter = *w.cutter;
        cutter.colliderType = c.colliders;
        cutter.useGravity = c.useGravity;
        cutter.collisionDetectionMode = c.mode;
        cutter.destroyAfter = c.destroyAfter;
        cutter.force = 4.f;
        const auto capMaterial = engine::Assets::Load<engine::Material>("materials/characters/rock");
        if (c.capMaterial)
            cutter.cutMaterial = capMaterial;
        // Read before the cut, since the caps must carry the box's own material when the cutter is
        // given none.
        const auto victimMaterial = w.victim->GetComponent<engine::MeshRenderer>()->sharedMaterial();
        const engine::Ref<engine::Collider> original(w.victim->GetComponent<engine::Collider>());

        const std::vector<SceneObject*> halves = w.StepUntilCut();
        ASSERT_EQ(halves.size(), 2u);
        ASSERT_EQ(halves[0], w.victim);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i == 0 ? "the victim" : "the new half");
            SceneObject& half = *halves[i];
            auto* body = half.GetComponent<RigidBody>();
            ASSERT_NE(body, nullptr);
            EXPECT_FALSE(body->IsKinematic());
            EXPECT_EQ(body->UseGravity(), c.useGravity);
            EXPECT_EQ(body->CollisionDetection(), c.mode);
            EXPECT_EQ(half.Layer(), engine::LayerMask::NameToLayer("PlayerBody"));
            // The victim keeps the side against the blade's right, the new half the other. Speed
            // is force over the half's own mass: with force 4, a body of mass 2 would move at 2,
            // the victim's -2 along right being +z in the world.
            const float side = i == 0 ? -1.f : 1.f;
            const glm::vec3 velocity = body->Velocity();
            EXPECT_NEAR(glm::dot(velocity, w.right), side * cutter.force / body->Mass(), 1e-3f);
            // Taken in the frame of the cut; in later frames gravity would add a part across the
            // normal in the cases that switch it on.
            EXPECT_LT(glm::length(velocity - w.right * glm::dot(velocity, w.right)), 1e-3f)
                << "along the normal";
            const auto* cap = half.GetComponentInChildren<engine::SliceCapRenderer>();
            ASSERT_NE(cap, nullptr);
            EXPECT_EQ(cap->sharedMaterial(), c.capMaterial ? capMaterial : victimMaterial);
        }
        // Colliders are counted one step after the cut, when the box's own must be gone. Were it
        // still there, the victim would count one too many.
        w.world.Step(1);
        EXPECT_FALSE(original) << "the victim's own collider";
        for (SceneObject* half : halves) {
            EXPECT_EQ(w.Count<engine::Collider>(*half), c.colliders == ColliderType::none ? 0u : 1u);
            EXPECT_EQ(w.Count<engine::MeshCollider>(*half),
                      c.colliders == ColliderType::meshCollider ? 1u : 0u);
            EXPECT_EQ(w.Count<engine::BoxCollider>(*half),
                      c.colliders == ColliderType::boxCollider ? 1u : 0u);
            // The plane goes through the middle of a unit box across its z, so each half measures
            // 1 x 1 x 0.5.
            if (auto* box = half->GetComponent<engine::BoxCollider>()) {
                EXPECT_LT(glm::distance(box->Size(), glm::vec3(1.f, 1.f, 0.5f)), 1e-3f)
                    << "fitted to the half";
            }
            if (auto* mesh = half->GetComponent<engine::MeshCollider>()) {
                EXPECT_FALSE(mesh->Points().empty());
            }
        }

        // 0.6 seconds is past the 0.5 set in the second case. In the other two the count must stay
        // at 2; a half cut again would show as a third child.
        w.StepSeconds(0.6f);
        EXPECT_EQ(w.level_->Children().size(), c.destroyAfter > 0.f ? 0u : 2u)
            << "destroyed after destroyAfter, kept when it is not above 0; no half was cut again";
    }
}

TEST(MeshCutter, ABodyOffTheMaskOrThatThePlaneMissesIsNotCut) {
    // In the second row the box spans z 0.3 to 1.3, so it overlaps the trigger, which ends at 1.2,
    // while the plane at 0 passes it by. Touching the trigger is thus not enough for a cut.
    const struct {
        const char* what;
        glm::vec3 offset;
        const char* layer;
    } cases[] = {
        {"a layer outside the mask", {0.f, 0.f, 0.f}, "Default"},
        {"inside the blade's box, beside its plane", {0.f, 0.f, 0.8f}, "PlayerBody"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CutWorld w(c.offset, c.layer);
        // Kept to compare addresses later: a cut puts new colliders in place of the old one, so
        // the same pointer shows that nothing was replaced.
        const auto* collider = w.victim->GetComponent<engine::BoxCollider>();
        w.StepSeconds(0.5f);
        EXPECT_EQ(w.level_->Children().size(), 1u);
        EXPECT_EQ(w.victim->GetComponent<engine::BoxCollider>(), collider);
        EXPECT_TRUE(w.victim->GetComponent<RigidBody>()->IsKinematic());
        EXPECT_EQ(w.victim->GetComponentInChildren<engine::SliceCapRenderer>(), nullptr);
    }
}

} // namespace
