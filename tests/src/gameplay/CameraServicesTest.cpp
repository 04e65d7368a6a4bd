/*
 * Checks three camera helpers in small worlds: a follower that copies a target's position and, on
 * request, its rotation, with a lock for single axes; a label that turns away from the camera; and
 * the effects manager's camera shake. The first two do their work during a world step, so a test
 * places its objects, steps, and then compares. The shake is read straight from the camera rig's
 * list of impulses, without a step in between.
 */
#include "engine/camera/CameraRigSystem.h"
#include "engine/camera/ShakeSignal.h"
#include "engine/core/Assets.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Camera.h"
#include "src/gameplay/CameraTarget.h"
#include "src/gameplay/EffectsManager.h"
#include "src/gameplay/LookAtCamera.h"
#include "src/gameplay/TargetManager.h"
#include "src/support/EffectsSceneFixture.h"

#include <functional>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

using engine::Transform;
using volley::CameraTarget;
using volley::ImpulseType;

// A failure here is reported at these lines and not at the caller's, so callers that use the
// helper repeatedly name the check with SCOPED_TRACE.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(CameraTarget, FollowsTheReferenceTargetOnTheUnlockedAxes) {
    struct Case {
        const char* name;
        std::function<void(CameraTarget&)> setup;
        glm::vec3 position;
        glm::vec3 angles;
    };
    // Start and target differ on every position axis, so each expected component shows whether
    // that axis was followed or held: LockY mixes them into {10, 2, 30}.
    const glm::vec3 start(1, 2, 3), startAngles(0, 0, 0);
    const glm::vec3 target(10, 20, 30), targetAngles(10, 40, 5);
    const Case cases[] = {
        {"LockY keeps the height", [](CameraTarget& t) { t.LockY = true; }, {10, 2, 30}, startAngles},
        {"x and z locked", [](CameraTarget& t) { t.LockX = t.LockZ = true; }, {1, 20, 3}, startAngles},
        {"rotation followed", [](CameraTarget& t) { t.FollowRotation = true; }, target, targetAngles},
        {"rotation followed but for y",
         [](CameraTarget& t) {
             // Both flags are needed: the first turns on copying of {10, 40, 5}, and the second
             // then holds y at the starting 0.
             t.FollowRotation = true;
             t.LockRotationY = true;
         },
         target,
         {10, 0, 5}},
        {"locks on rotation do nothing without FollowRotation",
         [](CameraTarget& t) { t.LockRotationX = true; }, target, startAngles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TestWorld world;
        Transform& followed = world.CreateObject("Archer").GetTransform();
        followed.SetPosition(target);
        followed.SetEulerAngles(targetAngles);
        world.Add<volley::TargetManager>("Managers").SetTarget(&followed);
        CameraTarget& follow = world.Add<CameraTarget>("Follow");
        follow.GetTransform().SetPosition(start);
        // The flags are set before the first step, so they already apply when the follower first
        // moves.
        c.setup(follow);
        world.Step(1);
        ExpectNear(follow.GetTransform().Position(), c.position);
        ExpectNear(follow.GetTransform().EulerAngles(), c.angles);
    }
}

TEST(CameraTarget, FollowsItsOwnTargetWithoutTheManagerAndStaysWhenTheTargetIsGone) {
    engine::TestWorld world;
    engine::SceneObject& managed = world.CreateObject("Managed");
    managed.GetTransform().SetPosition({50, 50, 50});
    // The managed target at 50 is a decoy: a follower that still asked the manager would end up
    // there.
    world.Add<volley::TargetManager>("Managers").SetTarget(&managed.GetTransform());
    engine::SceneObject& own = world.CreateObject("Own");
    own.GetTransform().SetPosition({4, 5, 6});
    CameraTarget& follow = world.Add<CameraTarget>("Follow");
    follow.UseTargetManager = false;
    follow.Target = &own.GetTransform();
    world.Step(1);
    ExpectNear(follow.GetTransform().Position(), {4, 5, 6});

    own.GetTransform().SetPosition({7, 8, 9});
    world.Step(1);
    {
        SCOPED_TRACE("every frame");
        ExpectNear(follow.GetTransform().Position(), {7, 8, 9});
    }
    // The follower has to keep the last position it copied, neither jumping to the origin nor
    // falling back to the managed target.
    world.Destroy(&own);
    world.Step(2);
    {
        SCOPED_TRACE("a destroyed target moves nothing");
        ExpectNear(follow.GetTransform().Position(), {7, 8, 9});
    }
}

TEST(LookAtCamera, FacesStraightAwayFromTheCamera) {
    engine::TestWorld world;
    engine::SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag(engine::Camera::kMainCameraTag);
    camera.AddComponent<engine::Camera>();
    camera.GetTransform().SetPosition({0, 6, -12});
    engine::SceneObject& other = world.CreateObject("Other Camera");
    // A plain object without a camera component is enough here, because only its transform is
    // handed over.
    other.GetTransform().SetPosition({-20, 0, 0});

    volley::LookAtCamera& byDefault = world.Add<volley::LookAtCamera>("Label");
    byDefault.GetTransform().SetPosition({3, 1, 4});
    volley::LookAtCamera& given = world.Add<volley::LookAtCamera>("Given");
    given.CameraTransform = &other.GetTransform();
    world.Step(1);
    // Forward is the label's position minus the camera's: (3, 1, 4) - (0, 6, -12) = (3, -5, 16).
    // The other label stays at the origin, so its direction from (-20, 0, 0) is +x.
    ExpectNear(byDefault.GetTransform().Forward(), glm::normalize(glm::vec3(3, -5, 16)));
    ExpectNear(given.GetTransform().Forward(), {1, 0, 0});

    camera.GetTransform().SetPosition({3, 1, 0});
    world.Step(1);
    {
        SCOPED_TRACE("it follows the camera every frame");
        ExpectNear(byDefault.GetTransform().Forward(), {0, 0, 1});
    }
}

TEST(CameraImpulseController, EachStrengthShakesWithItsSignalAndAnOutOfRangeValueKeepsTheLast) {
    volleytest::EffectsSceneFixture scene;
    // The scene has to be built first, since the instance is dereferenced at once.
    volley::EffectsManager& effects = *volley::EffectsManager::Instance();
    const auto& impulses = scene.world.Service<engine::CameraRigSystem>().Impulses();
    struct Case {
        ImpulseType type;
        const char* signal;
    };
    // The order of the rows matters: each out-of-range value expects the signal of the row before
    // it, so 7 repeats light and -1 repeats medium.
    const Case cases[] = {
        {ImpulseType::Heavy, "camera/heavy"},
        {ImpulseType::Light, "camera/light"},
        {static_cast<ImpulseType>(7), "camera/light"},
        {ImpulseType::Medium, "camera/medium"},
        {static_cast<ImpulseType>(-1), "camera/medium"},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        effects.CameraShake(c.type);
        // The count is asserted before back() is read, which needs a list that is not empty.
        ASSERT_EQ(impulses.size(), ++sent) << "every call sends an impulse";
        EXPECT_EQ(impulses.back().signal, engine::Assets::Load<engine::ShakeSignal>(c.signal));
    }
}

} // namespace
