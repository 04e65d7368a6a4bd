/*
 * Kills a ragdoll enemy and a thrower and checks that what marks them as alive disappears with
 * them. The rim around the body is checked for both, the mark on the head only for the thrower.
 */
#include "engine/core/SceneObject.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/RimWhileAliveBehaviour.h"
#include "tests/src/gameplay/EnemyFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

TEST(EnemyLooks, ARimAndAThrowersMarkShowWhileTheEnemyLivesAndGoWhenItDies) {
    struct Case {
        const char* prefab;
        const char* mark; // empty: none
    };
    for (const Case c : {Case{"prefabs/enemies/ragdoll", ""},
                         Case{"prefabs/enemies/thrower", "Model/Body/Head/Thrower Mark"}}) {
        SCOPED_TRACE(c.prefab);
        // Built inside the loop so that each prefab gets its own world and managers, with nothing
        // left over from the enemy killed before.
        EnemyFixture f;
        f.StartWorld();
        engine::SceneObject& enemy = f.Spawn(c.prefab, {0.f, 1.f, 10.f});
        f.world.Step(2);
        auto* rim = enemy.GetComponent<volley::RimWhileAliveBehaviour>();
        ASSERT_NE(rim, nullptr);
        EXPECT_GE(rim->RimCount(), 4u) << "body, head, arms and legs";
        engine::SceneObject* mark = *c.mark ? enemy.Find(c.mark) : nullptr;
        if (*c.mark) {
            ASSERT_NE(mark, nullptr);
            EXPECT_TRUE(mark->ActiveInHierarchy());
        }
        // Both objects are looked up while the enemy lives and the pointers kept, so after its
        // death the same objects are asked whether they still show.
        engine::SceneObject* torsoRim = enemy.Find("Model/Body/Torso/Outline");
        ASSERT_NE(torsoRim, nullptr);
        EXPECT_TRUE(torsoRim->ActiveInHierarchy());

        enemy.GetComponent<volley::AIBehaviour>()->Die();
        // The looks are read after a step has run, not directly after Die, so they need not change
        // within the call itself.
        f.world.Step(1);
        EXPECT_FALSE(torsoRim->ActiveInHierarchy()) << "a fallen body loses its rim";
        if (mark) {
            EXPECT_FALSE(mark->ActiveInHierarchy()) << "and a fallen thrower its mark";
        }
    }
}

} // namespace
} // namespace volleytest
