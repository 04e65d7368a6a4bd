/*
 * Drives small scenes through the physics world and checks which contact messages arrive, in what
 * order and with what data. The fixture's helpers build the objects, and its logs append lines
 * such as "Zone.TriggerEnter(Ball)" to a shared journal that is compared as a whole, so an extra
 * or misplaced message fails a test. Parameterised cases cover a trigger contact cut short in
 * different ways. The later tests cover delivery order, collision data, fast bodies and layers,
 * and those that compare two detection modes build a fresh world for each.
 */
#include "PhysicsFixture.h"

namespace physicstest {
namespace {

using Journal = std::vector<std::string>;

// Says what carries the ball and which side is the trigger. KinematicTrigger swaps the roles, and
// StaticMovedByCode gives the ball no body at all.
enum class Mover { Dynamic, Kinematic, KinematicTrigger, StaticMovedByCode };
// The collider interruptions leave the ball's object and its log alive; the object ones silence
// the log as well.
enum class Interrupt { None, DisableCollider, DestroyCollider, DeactivateObject, DestroyObject };

struct TriggerCase {
    const char* name;
    Mover mover;
    Interrupt interrupt;
    // The complete journal in order, covering both receivers; empty means that no message may
    // arrive.
    Journal expected;
};

class TriggerTest : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

// A ball crosses a 2 m trigger box at the origin along x at 6 m/s; the interruption comes while inside.
TEST_P(TriggerTest, EnterAndExitOncePerContact) {
    const TriggerCase& c = GetParam();
    SceneObject& zone = Object("Zone", {0, 0, 0});
    // Exactly one of the two colliders is a trigger: the zone here, except in the KinematicTrigger
    // case, where the sphere takes that part.
    Box(zone, {2, 2, 2}).SetIsTrigger(c.mover != Mover::KinematicTrigger);
    Log(zone);
    SceneObject& ball = Object("Ball", {-3, 0, 0});
    SphereCollider& sphere = Sphere(ball, 0.25f);
    Log(ball);
    RigidBody* body = nullptr;
    if (c.mover == Mover::Dynamic) {
        body = &Body(ball, 1.f, false);
        body->SetVelocity({6, 0, 0});
    } else if (c.mover != Mover::StaticMovedByCode) {
        body = &Body(ball);
        body->SetIsKinematic(true);
        sphere.SetIsTrigger(c.mover == Mover::KinematicTrigger);
    }
    bool destroyed = false;
    // At 0.1 m a frame, 70 frames take the ball from x = -3 to 4. With the box's half width of 1
    // and a radius of 0.25, it overlaps the zone between -1.25 and 1.25, so it is well clear by
    // the end.
    for (int frame = 0; frame < 70; ++frame) {
        // Movers without a velocity are pushed by hand at the dynamic ball's pace, before the step
        // that should notice the move. Once destroyed, the ball must not be touched again.
        if (c.mover != Mover::Dynamic && !destroyed)
            ball.GetTransform().Translate({0.1f, 0, 0}, Space::World);
        world.Step(1);
        // Frame 25 is the 26th step, so the ball stands at -3 + 2.6 = -0.4, inside the zone. The
        // remaining frames then show that the exit is not sent a second time.
        if (frame == 25) {
            ASSERT_NEAR(ball.GetTransform().Position().x, -0.4f, 0.05f) << "inside the zone";
            switch (c.interrupt) {
            case Interrupt::None:
                break;
            case Interrupt::DisableCollider:
                sphere.SetEnabled(false);
                break;
            case Interrupt::DestroyCollider:
                world.Destroy(&sphere);
                break;
            case Interrupt::DeactivateObject:
                ball.SetActive(false);
                break;
            case Interrupt::DestroyObject:
                world.Destroy(&ball);
                destroyed = true;
                break;
            }
        }
    }
    EXPECT_EQ(journal, c.expected);
}

// An undisturbed crossing: both sides hear one enter and one exit, the zone first each time.
const Journal kThrough{"Zone.TriggerEnter(Ball)", "Ball.TriggerEnter(Zone)", "Zone.TriggerExit(Ball)",
                       "Ball.TriggerExit(Zone)"};
// An inactive or destroyed ball hears nothing more, but the zone is still told that it left.
const Journal kCutShort{"Zone.TriggerEnter(Ball)", "Ball.TriggerEnter(Zone)", "Zone.TriggerExit(Ball)"};

// The lambda turns each case's name into part of the test's name, so the names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerTest,
    ::testing::Values(TriggerCase{"DynamicBody", Mover::Dynamic, Interrupt::None, kThrough},
                      TriggerCase{"KinematicBody", Mover::Kinematic, Interrupt::None, kThrough},
                      TriggerCase{"KinematicTriggerOverStaticCollider", Mover::KinematicTrigger,
                                  Interrupt::None, kThrough},
                      TriggerCase{"StaticColliderMovedByCode", Mover::StaticMovedByCode, Interrupt::None, {}},
                      // The ball's own log still hears the exit when only its collider goes.
                      TriggerCase{"DisableCollider", Mover::Dynamic, Interrupt::DisableCollider, kThrough},
                      TriggerCase{"DestroyCollider", Mover::Dynamic, Interrupt::DestroyCollider, kThrough},
                      TriggerCase{"DeactivateObject", Mover::Dynamic, Interrupt::DeactivateObject, kCutShort},
                      TriggerCase{"DestroyObject", Mover::Kinematic, Interrupt::DestroyObject, kCutShort}),
    [](const auto& info) { return std::string(info.param.name); });

using ContactTest = PhysicsTest;

TEST_F(ContactTest, BodiesEnteringInOneStepEachGetAnEnterInInstanceIdOrderThenLaterPairsFollow) {
    SceneObject& zone = Object("Zone", {0, 0, 0});
    Box(zone, {2, 2, 2}).SetIsTrigger(true);
    Log(zone);
    const char* names[] = {"A", "B", "C"};
    // A and B have 0.75 m to go before touching the zone and C has 2.75 m. At 6 m/s C enters after
    // about 0.46 s, just before the other two leave at about 0.54 s, which is why its enter
    // precedes their exits.
    for (int i = 0; i < 3; ++i) {
        // C starts further away and arrives later.
        SceneObject& ball = Object(names[i], {i == 2 ? -4.f : -2.f, 0, i == 1 ? 0.5f : 0.f});
        Sphere(ball, 0.25f);
        Body(ball, 1.f, false).SetVelocity({6, 0, 0});
    }
    world.Step(200);
    // The zone alone carries a log, so the balls' side of each contact does not appear.
    EXPECT_EQ(journal, (Journal{"Zone.TriggerEnter(A)", "Zone.TriggerEnter(B)", "Zone.TriggerEnter(C)",
                                "Zone.TriggerExit(A)", "Zone.TriggerExit(B)", "Zone.TriggerExit(C)"}));
}

TEST_F(ContactTest, DeliversToTheColliderObjectThenTheBodyObjectSkippingReceiversDisabledOnTheWay) {
    SceneObject& zone = Object("Zone", {0, 0, 0});
    Box(zone, {2, 2, 2}).SetIsTrigger(true);
    SceneObject& body = Object("Body", {-2, 0, 0});
    Body(body, 1.f, false).SetVelocity({6, 0, 0});
    SceneObject& part = Object("Part", {-2, 0, 0}, &body);
    Sphere(part, 0.25f);
    ContactLog& first = Log(part);
    ContactLog& skipped = Log(part);
    Log(body);
    // The first log switches off its neighbour in the middle of delivery. The second is thus
    // enabled when the contact begins but not when its turn comes, so that state has to be read
    // just before each call.
    first.onEnter = [&](ContactLog&) { skipped.SetEnabled(false); };
    // Twenty steps carry the body about 2 m, to the middle of the zone, so no exit is expected.
    world.Step(20);
    EXPECT_EQ(journal, (Journal{"Part.TriggerEnter(Zone)", "Body.TriggerEnter(Zone)"}));
}

TEST_F(ContactTest, CollisionCarriesRelativeVelocityNormalsAndPointsThenStaysAndExits) {
    SceneObject& a = Object("A", {-1, 0, 0});
    Sphere(a, 0.25f);
    RigidBody& bodyA = Body(a, 1.f, false);
    bodyA.SetVelocity({4, 0, 0});
    ContactLog& logA = Log(a);
    SceneObject& b = Object("B", {1, 0, 0});
    Sphere(b, 0.25f);
    RigidBody& bodyB = Body(b, 1.f, false);
    bodyB.SetVelocity({-6, 0, 0});
    ContactLog& logB = Log(b);

    // Stops at the first contact, leaving the stays to be counted from there. The spheres are 1.5
    // m apart at their surfaces and close at 10 m/s, so about nine steps are enough and 30 is a
    // limit against looping forever.
    for (int i = 0; i < 30 && logA.enters.empty(); ++i)
        world.Step(1);
    ASSERT_EQ(logA.enters.size(), 1u);
    ASSERT_EQ(logB.enters.size(), 1u);
    // A reference into the log's own list, so it is read before further steps could add an entry.
    const Collision& seenByA = logA.enters[0];
    EXPECT_EQ(seenByA.collider, b.GetComponent<Collider>());
    EXPECT_EQ(seenByA.rigidbody, &bodyB);
    // The other body's velocity minus the receiver's, taken before the impact changes them: -6 - 4
    // = -10 for A and 4 + 6 = 10 for B.
    EXPECT_NEAR(glm::length(seenByA.relativeVelocity - glm::vec3(-10, 0, 0)), 0.f, 1e-4f)
        << "the speed of the impact";
    EXPECT_NEAR(glm::length(logB.enters[0].relativeVelocity - glm::vec3(10, 0, 0)), 0.f, 1e-4f);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(seenByA.contacts.empty());
    for (const ContactPoint& p : seenByA.contacts) {
        EXPECT_NEAR(glm::length(p.normal - glm::vec3(-1, 0, 0)), 0.f, 1e-3f)
            << "from the other toward the receiver";
        EXPECT_EQ(p.thisCollider, a.GetComponent<Collider>());
        EXPECT_NEAR(p.point.y, 0.f, 1e-3f);
    }
    EXPECT_NEAR(logB.enters[0].contacts.at(0).normal.x, 1.f, 1e-3f);

    // Pressed together by a steady push they stay in contact every step; pulled apart they exit once.
    const int staysBefore = logA.stays;
    // The velocities are set again before each step because the contact takes them away; a single
    // push would not keep the spheres pressed together.
    for (int i = 0; i < 10; ++i) {
        bodyA.SetVelocity({0.5f, 0, 0});
        bodyB.SetVelocity({-0.5f, 0, 0});
        world.Step(1);
    }
    EXPECT_EQ(logA.stays - staysBefore, 10);
    bodyA.SetVelocity({-5, 0, 0});
    bodyB.SetVelocity({5, 0, 0});
    world.Step(10);
    // Stays are counted in the log but write no journal line, so the ten pressed steps leave no
    // trace between the enters and the exits.
    EXPECT_EQ(journal, (Journal{"A.CollisionEnter(B)", "B.CollisionEnter(A)", "A.CollisionExit(B)",
                                "B.CollisionExit(A)"}));
}

TEST_F(ContactTest, ContinuousCollisionStopsAFastSmallBodyAThinWallLetsThroughOtherwise) {
    for (CollisionDetectionMode mode :
         {CollisionDetectionMode::Discrete, CollisionDetectionMode::ContinuousDynamic}) {
        TestWorld local;
        local.GetTime().fixedDeltaTime = 1.f / 60.f;
        SceneObject& wall = local.CreateObject("Wall");
        wall.GetTransform().SetPosition({0, 0, 5});
        wall.AddComponent<BoxCollider>().SetSize({4, 4, 0.05f});
        SceneObject& arrow = local.CreateObject("Arrow");
        arrow.AddComponent<SphereCollider>().SetRadius(0.02f);
        RigidBody& body = arrow.AddComponent<RigidBody>();
        body.SetUseGravity(false);
        body.SetMass(0.1f);
        body.SetCollisionDetection(mode);
        // At 200 m/s a step of 1/60 s covers 3.33 m. Steps end at z = 3.33 and 6.67, on either
        // side of the 5 cm wall at 5, so a test made at step ends alone finds no overlap.
        body.SetVelocity({0, 0, 200});
        local.Step(10);
        if (mode == CollisionDetectionMode::Discrete)
            EXPECT_GT(arrow.GetTransform().Position().z, 6.f) << "tunnels";
        else
            EXPECT_LT(arrow.GetTransform().Position().z, 5.f) << "stopped by the wall";
    }
}

// A small trigger on a body crosses, at 20 m/s, 5 cm plates (static, or a kinematic body's) that lie
// between two of its steps, two of them within one step, and a plate on a layer its layer ignores.
TEST_F(ContactTest, ATriggerOnAContinuousBodyMeetsWhatItPassesBetweenStepsInTheOrderItPassesThem) {
    for (CollisionDetectionMode mode :
         {CollisionDetectionMode::Discrete, CollisionDetectionMode::ContinuousDynamic}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TestWorld local;
        local.GetTime().fixedDeltaTime = 1.f / 60.f;
        std::vector<std::string> seen;
        auto plate = [&](const char* name, float z, int layer, bool onBody) {
            SceneObject& o = local.CreateObject(name);
            o.GetTransform().SetPosition({0, 0, z});
            o.SetLayer(layer);
            o.AddComponent<BoxCollider>().SetSize({2, 2, 0.05f});
            // Only Back gets a body, a kinematic one; the other plates are static colliders, so
            // one run covers both kinds.
            if (onBody)
                o.AddComponent<RigidBody>().SetIsKinematic(true);
            o.AddComponent<ContactLog>().journal = &seen;
        };
        // 1/3 m a step from z = 0: no step ends near z = 1.5, 3.45, 3.6 or 5.5. The plate met second
        // is made first, so its instance id is the lower.
        plate("Wall", 1.5f, 0, false);
        plate("Back", 3.6f, 0, true);
        plate("Front", 3.45f, 0, false);
        plate("Ignored", 5.5f, 9, false);
        // Layers 8 and 9 belong to the arrow and the Ignored plate, whose name must therefore be
        // missing from the journal in both modes.
        PhysicsWorld::Of(local).IgnoreLayerCollision(8, 9);
        SceneObject& arrow = local.CreateObject("Arrow");
        arrow.SetLayer(8);
        arrow.AddComponent<SphereCollider>().SetRadius(0.02f);
        arrow.GetComponent<SphereCollider>()->SetIsTrigger(true);
        RigidBody& body = arrow.AddComponent<RigidBody>();
        body.SetUseGravity(false);
        body.SetCollisionDetection(mode);
        body.SetVelocity({0, 0, 20});
        arrow.AddComponent<ContactLog>().journal = &seen;
        local.Step(30);
        // Thirty steps of 1/3 m make 10 m, which puts the arrow beyond the last plate at 5.5.
        ASSERT_GT(arrow.GetTransform().Position().z, 8.f) << "a trigger never stops";
        // Step 11 runs from 3.33 to 3.67 and passes both Front and Back. Their enters come
        // together in the order of travel, and the exits follow in the same order; Wall, met in an
        // earlier step, has already exited by then.
        if (mode == CollisionDetectionMode::Discrete)
            EXPECT_EQ(seen, Journal{}) << "steps over every plate";
        else
            EXPECT_EQ(
                seen,
                (Journal{"Wall.TriggerEnter(Arrow)", "Arrow.TriggerEnter(Wall)", "Wall.TriggerExit(Arrow)",
                         "Arrow.TriggerExit(Wall)", "Front.TriggerEnter(Arrow)", "Arrow.TriggerEnter(Front)",
                         "Back.TriggerEnter(Arrow)", "Arrow.TriggerEnter(Back)", "Front.TriggerExit(Arrow)",
                         "Arrow.TriggerExit(Front)", "Back.TriggerExit(Arrow)", "Arrow.TriggerExit(Back)"}));
    }
}

TEST_F(ContactTest, LayerMatrixFiltersContactsAndMasksFilterCasts) {
    SceneObject& ground = Ground();
    ground.SetLayer(9);
    SceneObject& ghost = Object("Ghost", {0, 1, 0});
    ghost.SetLayer(8);
    Sphere(ghost, 0.5f);
    Body(ghost);
    SceneObject& solid = Object("Solid", {3, 1, 0});
    Sphere(solid, 0.5f);
    Body(solid);
    Physics().IgnoreLayerCollision(8, 9);
    // Set as (8, 9) and read as (9, 8): the matrix is symmetric.
    EXPECT_TRUE(Physics().GetIgnoreLayerCollision(9, 8));
    world.Step(90);
    EXPECT_LT(ghost.GetTransform().Position().y, -2.f) << "falls through the ground it ignores";
    // At rest the ball's centre lies one radius above the ground's surface at y = 0.
    EXPECT_NEAR(solid.GetTransform().Position().y, 0.5f, 0.02f);

    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({3, 5, 0}, {0, -1, 0}, hit, 10.f, LayerMask::Everything()));
    EXPECT_EQ(hit.collider, solid.GetComponent<Collider>());
    ASSERT_TRUE(Physics().Raycast({3, 5, 0}, {0, -1, 0}, hit, 10.f, LayerMask().With(9)));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>()) << "the ball's layer is not in the mask";
    // The one object on layer 8 is the ghost, which fell at x = 0, so this ray at x = 3 meets
    // nothing.
    EXPECT_FALSE(Physics().Raycast({3, 5, 0}, {0, -1, 0}, hit, 10.f, LayerMask().With(8)));
    // A layer change applies to the very next cast.
    ground.SetLayer("Ignore Raycast");
    // Cast at x = 6 to miss the solid ball. With no mask given, the ground's new layer is left
    // out; the next line names every layer and finds it again.
    EXPECT_FALSE(Physics().Raycast({6, 5, 0}, {0, -1, 0}, hit));
    EXPECT_TRUE(Physics().Raycast({6, 5, 0}, {0, -1, 0}, hit, 10.f, LayerMask::Everything()));
}

} // namespace
} // namespace physicstest
