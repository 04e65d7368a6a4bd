/*
 * Checks that adding a component derived from Transform replaces the plain Transform an object
 * starts with, instead of standing beside it. The pose, the parent link and the subclass's own
 * field have to come through. One test gets there with AddComponent and then clones the result;
 * the other names the kind in a scene file's component list.
 */
#include "TempContent.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A kind of Transform with a field of its own, as the interface's RectTransform is.
class TaggedTransform : public Transform {
public:
    int Mark = 0;
    // Left out of Reflect, so it counts the OnCreate calls on this very instance and shows a
    // second creation as 2.
    int creates = 0;
    void OnCreate() override { ++creates; }
    void Reflect(Fields& f) override {
        // The base call keeps Transform's own fields beside the new one, whose name is the key the
        // scene JSON below sets.
        Transform::Reflect(f);
        f("mark", Mark);
    }
};
ENGINE_COMPONENT(TaggedTransform);

TEST(TransformReplacementTest, AKindOfTransformTakesThePlainOnesPlaceKeepingThePose) {
    TestWorld world;
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& o = world.CreateObject("Object", &parent);
    o.GetTransform().SetLocalPosition({1, 2, 3});
    o.GetTransform().SetLocalEulerAngles({0, 90, 0});
    o.GetTransform().SetLocalScale({2, 3, 4});
    const glm::quat rotation = o.GetTransform().LocalRotation();
    TaggedTransform& tagged = o.AddComponent<TaggedTransform>();
    EXPECT_EQ(&o.GetTransform(), &tagged);
    EXPECT_EQ(o.Components().size(), 1u);
    EXPECT_EQ(tagged.creates, 1) << "created like any component added to an active object";
    EXPECT_EQ(tagged.LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(tagged.LocalRotation(), rotation);
    EXPECT_EQ(tagged.LocalScale(), glm::vec3(2, 3, 4));
    EXPECT_EQ(tagged.Parent(), &parent.GetTransform());
    EXPECT_THROW(o.AddComponent<TaggedTransform>(), InvalidCastError) << "only the plain one is replaced";

    tagged.Mark = 7;
    SceneObject& copy = Instantiate(o, &parent);
    auto* copied = dynamic_cast<TaggedTransform*>(&copy.GetTransform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Mark, 7);
    EXPECT_EQ(copied->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy.Components().size(), 1u);
}

TEST(TransformReplacementTest, ContentNamesTheKindOfTransformAsAComponent) {
    volleytest::TempContent content;
    content.Write("scenes/s", R"({"name": "S", "objects": [{"name": "A", "position": [4, 5, 6],
        "components": [{"type": "TaggedTransform", "mark": 3}]}]})");
    TestWorld world(TestWorldOptions{content.Dir()});
    world.LoadScene("scenes/s");
    SceneObject& a = *world.ActiveScene().Roots().front();
    auto* tagged = dynamic_cast<TaggedTransform*>(&a.GetTransform());
    ASSERT_NE(tagged, nullptr);
    EXPECT_EQ(tagged->Mark, 3);
    // The position is written on the object, not in the component entry, so it has to reach the
    // tagged transform whichever of the two is applied first.
    EXPECT_EQ(tagged->LocalPosition(), glm::vec3(4, 5, 6));
    EXPECT_EQ(tagged->creates, 1);
}

} // namespace
} // namespace engine
