/*
 * Pins down the transform conventions: left-handed turns, Euler order, look rotations, and how
 * local and world values convert through a parent. The first tests call static math on Transform
 * alone; the fixture tests build a parent and child in a TestWorld and check poses, reparenting
 * and sibling order. Comparisons of computed vectors go through a per-axis tolerance because the
 * rotations leave rounding error.
 */
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(TransformMath, PositiveTurnsFollowTheLeftHandRule) {
    struct Case {
        glm::vec3 euler, input, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},  // about +y: +z toward +x
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}}, // about +x: +z toward -y
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},  // about +z: +x toward +y
    };
    for (const Case& c : cases)
        ExpectNear(Transform::FromEuler(c.euler) * c.input, c.expected);
    ExpectNear(glm::cross(glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)), {1, 0, 0}); // cross(up, forward) = right
}

TEST(TransformMath, EulerAnglesApplyZThenXThenYAndReadBackWrapped) {
    const glm::vec3 e(30, 60, 20);
    // In a quaternion product the rightmost factor acts first, so this reads as z by 20, then x by
    // 30, then y by 60.
    const glm::quat expected = Transform::AngleAxis(60, {0, 1, 0}) * Transform::AngleAxis(30, {1, 0, 0}) *
                               Transform::AngleAxis(20, {0, 0, 1});
    const glm::quat q = Transform::FromEuler(e);
    // q and -q are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.f, 1e-6f);

    struct Case {
        glm::vec3 in, out;
    };
    const Case cases[] = {
        {{30, 60, 20}, {30, 60, 20}},
        {{-30, -60, -20}, {330, 300, 340}},
        {{0, 450, 0}, {0, 90, 0}},
        {{90, 30, 0}, {90, 30, 0}},   // straight down: yaw kept, roll folded into it
        {{-90, 30, 0}, {270, 30, 0}}, // straight up
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        // The tolerance is in degrees and is looser than the default, as angles read back near a
        // pitch of 90 magnify float rounding.
        ExpectNear(Transform::EulerAnglesOf(Transform::FromEuler(c.in)), c.out, 2e-2f);
    }
}

TEST(TransformMath, LookRotationPointsZAlongForwardWithRightFromCrossOfUp) {
    const glm::vec3 f = glm::normalize(glm::vec3(1, 1, 1));
    const glm::quat q = Transform::LookRotation(f);
    ExpectNear(q * glm::vec3(0, 0, 1), f);
    // For f along (1,1,1) the cross product is along (1,0,-1), so right stays level although
    // forward tilts up.
    ExpectNear(q * glm::vec3(1, 0, 0), glm::normalize(glm::cross(glm::vec3(0, 1, 0), f)));
    // Degenerate directions still give a valid rotation.
    ExpectNear(Transform::LookRotation({0, 1, 0}) * glm::vec3(0, 0, 1), {0, 1, 0});
    // Parallel to up, the cross product is zero and gives no right axis; the length of 2 also
    // shows that the input needn't be normalized. A zero direction yields the identity.
    ExpectNear(Transform::LookRotation({0, -2, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    EXPECT_EQ(Transform::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0));
}

// Members initialize in declaration order, so the world must come first and the objects before the
// references to their transforms. Each test gets a fresh fixture.
class TransformHierarchy : public testing::Test {
protected:
    TestWorld world;
    SceneObject& parent = world.CreateObject("Parent");
    SceneObject& child = world.CreateObject("Child", &parent);
    Transform& p = parent.GetTransform();
    Transform& c = child.GetTransform();
};

TEST_F(TransformHierarchy, WorldValuesComposeThroughTheParent) {
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({0, 0, 1});
    // Scale, then rotation, then translation: (0,0,1) doubles to (0,0,2), turns to (2,0,0), and
    // shifts by 10 to (12,0,0).
    ExpectNear(c.Position(), {12, 0, 0});
    ExpectNear(c.Forward(), {1, 0, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});
    ExpectNear(p.InverseTransformPoint(c.Position()), {0, 0, 1});
    // A direction is only rotated, whereas a vector is also scaled, giving length 2; neither picks
    // up the parent's position.
    ExpectNear(p.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(p.TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(p.InverseTransformVector({2, 0, 0}), {0, 0, 1});
    ExpectNear(glm::vec3(p.WorldToLocalMatrix() * glm::vec4(12, 0, 0, 1)), {0, 0, 1});

    c.SetPosition({10, 5, 0});
    // The world offset from the parent is (0,5,0); the turn about y leaves it alone and the scale
    // of 2 halves it.
    ExpectNear(c.LocalPosition(), {0, 2.5f, 0});
}

TEST_F(TransformHierarchy, SetParentKeepsWorldPoseOrLocalValues) {
    p.SetPosition({5, 0, 0});
    p.SetEulerAngles({0, 90, 0});
    SceneObject& other = world.CreateObject("Other");
    other.GetTransform().SetPosition({1, 2, 3});

    // Keeping the world pose means rewriting the local one: the offset (-4,2,3) from the parent,
    // turned back by 90 about y, becomes local (-3,2,-4).
    other.SetParent(&parent, true);
    ExpectNear(other.GetTransform().Position(), {1, 2, 3});
    EXPECT_EQ(other.SiblingIndex(), 1u) << "a new child goes last";

    SceneObject& local = world.CreateObject("Local");
    local.GetTransform().SetLocalPosition({0, 0, 1});
    local.SetParent(&parent, false);
    ExpectNear(local.GetTransform().LocalPosition(), {0, 0, 1});
    // Local values are kept instead, so the parent's turn carries (0,0,1) to (1,0,0) and its
    // position adds 5.
    ExpectNear(local.GetTransform().Position(), {6, 0, 0});

    // With no second argument the world pose is kept, and a null parent makes the object a root.
    other.SetParent(nullptr);
    ExpectNear(other.GetTransform().Position(), {1, 2, 3});
    EXPECT_EQ(other.Parent(), nullptr);
}

TEST_F(TransformHierarchy, RotateLookAtAndSiblingOrder) {
    c.SetLocalRotation(glm::quat(1, 0, 0, 0));
    c.Rotate({0, 90, 0}, Space::Self);
    c.Rotate({90, 0, 0}, Space::Self); // about the already-turned x axis
    // Space::World for the second turn would have left forward at (1,0,0), since it would spin
    // about its own direction.
    ExpectNear(c.Forward(), {0, -1, 0});

    c.SetLocalRotation(glm::quat(1, 0, 0, 0));
    c.Rotate({0, 90, 0}, Space::World);
    c.Rotate({0, 0, 90}, Space::World); // about world z: forward (1,0,0) turns toward +y
    ExpectNear(c.Forward(), {0, 1, 0});

    c.SetPosition({0, 0, 0});
    c.LookAt({0, 0, -5});
    ExpectNear(c.Forward(), {0, 0, -1});
    c.SetForward({1, 0, 0});
    ExpectNear(c.Right(), {0, 0, -1});

    SceneObject& second = world.CreateObject("Second", &parent);
    SceneObject& third = world.CreateObject("Third", &parent);
    // Children start as Child, Second, Third. The moves give Third, Child, Second, then the
    // starting order again, then Second, Child, Third.
    third.SetAsFirstSibling();
    EXPECT_EQ(&parent.Child(0), &third);
    third.SetAsLastSibling();
    EXPECT_EQ(&parent.Child(2), &third);
    second.SetSiblingIndex(0);
    EXPECT_EQ(&parent.Child(0), &second);
    EXPECT_EQ(parent.Find("Third"), &third);
    EXPECT_EQ(world.ActiveScene().RootObjects()[0]->Find("Child"), &child);
    // A failed lookup by path returns null, but an index past the three children throws.
    EXPECT_EQ(parent.Find("Missing/Path"), nullptr);
    EXPECT_THROW(parent.Child(7), IndexOutOfRangeError);
}

TEST_F(TransformHierarchy, ParentingUnderOwnDescendantIsRefused) {
    // The capture has to exist before the call it observes. Refusal doesn't throw: it logs one
    // error and leaves both parent links as they were.
    LogCapture capture;
    parent.SetParent(&child);
    EXPECT_EQ(child.Parent(), &parent);
    EXPECT_EQ(parent.Parent(), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

} // namespace
