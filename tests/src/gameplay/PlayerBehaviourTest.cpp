/*
 * Drives the player through raised input events and counted frames, then reads the outcome from
 * the aim mark, the arrows in the scene, the time scale, the cameras and the level's state. A
 * touch loads a volley, a drag moves the mark and a release looses the arrows, switches the
 * shooting camera on and leads into slow motion. Most tests start from a finished scene with the
 * player in it; those about input order and enemies build the scene by hand, because what exists
 * before the player's first frame decides their result.
 */
#include "src/gameplay/PlayerBehaviour.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/ArrowBehaviour.h"
#include "tests/src/gameplay/PlayerFixture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <vector>

namespace {

using engine::Transform;

class PlayerTest : public ::testing::Test, protected volleytest::PlayerFixture {
protected:
    void SetUp() override { SetUpPlayer(); }

    void LookFrom(glm::vec3 eulerAngles) { camera->GetTransform().SetEulerAngles(eulerAngles); }
    int ArrowsInScene() const { return static_cast<int>(world.FindAll<volley::ArrowBehaviour>().size()); }
    Transform& ShootingTarget() const { return Rig("Shooting Camera Target").GetTransform(); }
    bool ShootingCameraOn() const { return Rig("Shooting Camera").ActiveSelf(); }
};

TEST_F(PlayerTest, ADragMovesTheAimMarkAlongTheGroundAsTheCameraSeesItAndTurnsThePlayer) {
    // Sensitivity scales the drag per axis: a drag of (0.1, 0.05) moves the mark 0.1 x 2 = 0.2
    // sideways and 0.05 x 3 = 0.15 forward.
    aiming->InputSensitivity = {2, 3, 0};
    struct Case {
        const char* name;
        glm::vec3 camera; // Euler angles
        glm::vec3 moved;
    };
    // In the last row the camera's forward is +x and its right is -z, so the 0.15 forward lands on
    // x and the 0.2 sideways on -z.
    const Case cases[] = {
        {"looking along +z", {0, 0, 0}, {0.2f, 0, 0.15f}},
        // Forward drags are flattened onto the ground: 3 x 0.05 x cos 40 degrees.
        {"tilted 40 degrees down", {40, 0, 0}, {0.2f, 0, 0.15f * std::cos(glm::radians(40.f))}},
        {"turned to look along +x", {0, 90, 0}, {0.15f, 0, -0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LookFrom(c.camera);
        // The mark is not put back between cases, so each one measures its own move from where the
        // last left off.
        const glm::vec3 before = Aim().Position();
        Drag({0.1f, 0.05f});
        const glm::vec3 moved = Aim().Position() - before;
        EXPECT_NEAR(glm::distance(moved, c.moved), 0.f, 1e-5f);
        const Transform& self = aiming->GetTransform();
        // The mark and the player may differ in height, so the direction is flattened before it is
        // compared with a facing that stays level.
        glm::vec3 toAim = Aim().Position() - self.Position();
        toAim.y = 0.f;
        EXPECT_NEAR(glm::dot(self.Forward(), glm::normalize(toAim)), 1.f, 1e-5f) << "faces the mark";
        EXPECT_NEAR(self.Forward().y, 0.f, 1e-6f) << "a turn about the vertical only";
    }
}

TEST_F(PlayerTest, DuringAShotATouchNeitherLoadsNorAimsAndItsReleaseLoosesNothing) {
    Touch();
    Release();
    world.Step(2);
    ASSERT_TRUE(archer->IsShooting());
    const glm::vec3 aim = Aim().Position();
    Touch();
    Drag({0.5f, 0.5f});
    Release();
    // The first touch loaded 120 arrows. A second load during the shot would have added to them.
    EXPECT_EQ(ArrowsInScene(), 120);
    EXPECT_EQ(Aim().Position(), aim);
    EXPECT_FALSE(archer->IsLoaded());
    // Without a volley a release is nothing at all: no shot, no slow motion.
    StepSeconds(6.f);
    ASSERT_FALSE(archer->IsShooting());
    ASSERT_FALSE(ShootingCameraOn());
    Release();
    world.Step(1);
    EXPECT_FALSE(archer->IsShooting());
    EXPECT_FALSE(ShootingCameraOn());
}

TEST_F(PlayerTest, AfterBeingDisabledAndEnabledEachInputReachesThePlayerOnce) {
    aiming->SetEnabled(false);
    aiming->SetEnabled(true);
    aiming->InputSensitivity = {2, 3, 0};
    LookFrom({0, 0, 0});
    const glm::vec3 before = Aim().Position();
    Drag({0.1f, 0.f});
    // 0.1 x 2 = 0.2. A handler left behind by the disabling would run beside the new one and move
    // the mark 0.4.
    EXPECT_NEAR(Aim().Position().x - before.x, 0.2f, 1e-5f);
    Touch();
    EXPECT_EQ(ArrowsInScene(), 120);

    // Disabled, it hears nothing.
    aiming->SetEnabled(false);
    Drag({0.1f, 0.f});
    Release();
    EXPECT_NEAR(Aim().Position().x - before.x, 0.2f, 1e-5f);
    // The volley loaded before the disabling stays on the bow, because the release went unheard.
    EXPECT_TRUE(archer->IsLoaded());
}

class PlayerInputOrderTest : public ::testing::Test, protected volleytest::PlayerFixture {};

// The player and the input panel come up in either order; each input reaches the player once.
TEST_F(PlayerInputOrderTest, ThePlayerFollowsAnInputPanelThatRegistersAfterIt) {
    // No panel exists yet, so the fixture's input pointer is null until AddInputPanel; touches
    // have to wait for it.
    SetUpScene(false);
    SpawnPlayer();
    AddInputPanel();
    world.Step(1);
    Touch();
    EXPECT_EQ(static_cast<int>(world.FindAll<volley::ArrowBehaviour>().size()), 120)
        << "one volley, loaded once";
    Release();
    EXPECT_TRUE(archer->IsShooting());
}

// 60 frames a second; the slow motion starts 0.2 game seconds after the release and ends one real
// second after that.
TEST_F(PlayerTest, TheSlowMotionStartsAfterItsDelayInGameTimeAndLastsItsLengthInRealTime) {
    aiming->TimeScaleDelay = 0.2f;
    aiming->ShootingTimeScale = 0.2f;
    aiming->TimeScaleInSeconds = 1.f;
    aiming->TimeScaleInLerp = 0.1f;
    aiming->TimeScaleOutLerp = 0.1f;
    Touch();
    Release();
    EXPECT_TRUE(ShootingCameraOn());
    std::vector<float> scales;
    for (int frame = 1; frame <= 90; ++frame) {
        world.Step(1);
        // Index n holds the scale after frame n + 1, which is why frame 13 is read from
        // scales[12].
        scales.push_back(engine::Time::timeScale());
    }
    // The 0.2 s wait ends in frame 12 (time 0.2); the manager eases from the next frame on.
    for (int frame = 1; frame <= 12; ++frame)
        EXPECT_EQ(scales[frame - 1], 1.f) << "frame " << frame;
    // Each frame closes a tenth of the gap to 0.2: from 1 it goes to 1 - 0.08 = 0.92, then 0.92 -
    // 0.072 = 0.848, which is 0.2 + 0.8 x 0.81.
    EXPECT_NEAR(scales[12], 0.92f, 1e-5f) << "frame 13";
    EXPECT_NEAR(scales[13], 0.2f + 0.8f * 0.81f, 1e-5f) << "frame 14";
    // One real second (60 frames) after frame 12 the target goes back to 1.
    EXPECT_LT(scales[71], scales[70]) << "frame 72 still slowing";
    EXPECT_GT(scales[72], scales[71]) << "frame 73 speeds up again";
    EXPECT_FALSE(ShootingCameraOn());
}

TEST_F(PlayerTest, ASlowMotionCutShortByDisablingThePlayerStillEnds) {
    Touch();
    Release();
    StepSeconds(0.5f);
    ASSERT_LT(engine::Time::timeScale(), 0.9f);
    aiming->SetEnabled(false);
    EXPECT_FALSE(ShootingCameraOn());
    // The manager's target jumps back to 1 at once, while the engine's own scale eases there and
    // is checked two seconds later.
    EXPECT_EQ(timeScale->TimeScale, 1.f);
    EXPECT_EQ(timeScale->LerpTime, aiming->TimeScaleOutLerp);
    StepSeconds(2.f);
    EXPECT_NEAR(engine::Time::timeScale(), 1.f, 1e-3f);
}

TEST_F(PlayerTest, TheCamerasFollowTheAimAndThenTheCentreOfTheFlyingArrows) {
    const Transform& self = aiming->GetTransform();
    // Where the rig places the point behind the player, before the player first moves it.
    const engine::SceneObject& rig = *engine::Assets::LoadPrefab("prefabs/player");
    // Taken from the prefab, as the spawned rig has already been moved by its first step. Both
    // local positions share the rig as parent, so their difference is the offset from the archer.
    const glm::vec3 offset = rig.Find("Behind Camera")->GetTransform().LocalPosition() -
                             rig.Find("Archer")->GetTransform().LocalPosition();
    Aim().SetPosition({8, 0.02f, 10});
    world.Step(1);
    const glm::vec3 toAim = glm::normalize(Aim().Position() - self.Position());
    // The offset's z is laid along the line to the mark and its y straight up, so the point swings
    // round the player as the aim turns.
    const glm::vec3 behind = self.Position() + toAim * offset.z + glm::vec3(0, offset.y, 0);
    EXPECT_NEAR(glm::distance(Rig("Behind Camera").GetTransform().Position(), behind), 0.f, 1e-4f);

    Touch();
    Release();
    EXPECT_EQ(ShootingTarget().Position(), behind) << "snaps behind the player at the release";
    // Arrows are kinematic while held, so the first one turning non-kinematic marks the start of
    // the flight.
    const auto arrowsFlying = [&] { return !archer->CurrentArrows().front()->IsKinematic(); };
    while (!arrowsFlying())
        world.Step(1);
    // Each frame the target moves 30 % of the way to the centre the arrows have after that frame.
    for (int frame = 0; frame < 5; ++frame) {
        const glm::vec3 before = ShootingTarget().Position();
        world.Step(1);
        const glm::vec3 centre = *archer->GetCenterOfArrows();
        EXPECT_NEAR(glm::distance(ShootingTarget().Position(), before + 0.3f * (centre - before)), 0.f,
                    1e-4f);
    }
    // Once every arrow of the volley is gone the target stays where it is.
    for (const auto& arrow : archer->CurrentArrows())
        world.Destroy(&arrow->Owner());
    world.Step(1);
    // The shot is still running with no arrows left, so the camera target is held still by the
    // missing centre and not by the end of the shot.
    ASSERT_TRUE(archer->IsShooting());
    EXPECT_FALSE(archer->GetCenterOfArrows().has_value());
    const glm::vec3 kept = ShootingTarget().Position();
    world.Step(3);
    EXPECT_EQ(ShootingTarget().Position(), kept);
}

// Has no SetUp of its own: a test must add its enemies between SetUpScene and SpawnPlayer, since
// the player gathers them in its first frame.
class PlayerEnemiesTest : public ::testing::Test, protected volleytest::PlayerFixture {
protected:
    volley::AIBehaviour& Enemy(const std::string& name) { return world.Add<volley::AIBehaviour>(name); }
};

TEST_F(PlayerEnemiesTest, ALevelIsWonAtTheFirstCheckAfterTheStartOnceEveryEnemyIsDead) {
    SetUpScene();
    volley::AIBehaviour& first = Enemy("First");
    volley::AIBehaviour& second = Enemy("Second");
    SpawnPlayer();
    world.Step(1);
    ASSERT_EQ(aiming->Enemies().size(), 2u);
    first.Die();
    second.Die();
    // 70 frames are longer than one check interval, so a check that ignored the level's state
    // would have had time to declare a win.
    world.Step(70);
    EXPECT_TRUE(level->IsNotPlaying()) << "nothing is won before the level starts";
    EXPECT_TRUE(aiming->Enemies().empty());

    level->StartLevel();
    int frames = 0;
    // The limit of 120 ends the loop if the win never comes, and the test then fails instead of
    // hanging.
    while (!level->IsWon() && frames < 120) {
        world.Step(1);
        ++frames;
    }
    EXPECT_TRUE(level->IsWon());
    EXPECT_LE(frames, 61) << "within one check interval";
}

TEST_F(PlayerEnemiesTest, EnemiesMadeAfterTheFirstFrameDoNotHoldBackTheWinAndALivingOneDoes) {
    SetUpScene();
    volley::AIBehaviour& alive = Enemy("Alive");
    SpawnPlayer();
    world.Step(1);
    level->StartLevel();
    Enemy("Late");
    // Long enough for two checks, and both must find the living enemy.
    world.Step(130);
    EXPECT_TRUE(level->IsPlaying()) << "one enemy of the level lives";
    alive.Die();
    world.Step(61);
    EXPECT_TRUE(level->IsWon()) << "the late one was never counted";
}

} // namespace
