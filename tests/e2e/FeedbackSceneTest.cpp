#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/haptics/NullHapticsDevice.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/LineRenderer.h"
#include "src/animation/CharacterAnimationController.h"
#include "src/demo/DemoArcherDriver.h"
#include "src/demo/DemoPatrolInput.h"
#include "src/demo/DemoProjectile.h"
#include "src/demo/DemoThrowerDriver.h"
#include "src/movement/MoverController.h"
#include "support/FindObject.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace volleytest {
namespace {

constexpr int kFps = 60;

// The demo scene, loaded headless with the game's own content.
struct FeedbackScene {
    engine::LogCapture log;
    engine::TestWorld world;

    FeedbackScene() {
        world.LoadScene("scenes/feedback");
        world.Step(1);
    }

    engine::SceneObject& Object(const std::string& path) const { return volleytest::FindObject(world, path); }
    glm::quat Local(const std::string& path) const { return Object(path).GetTransform().LocalRotation(); }
    glm::vec3 Position(const std::string& path) const { return Object(path).GetTransform().Position(); }
    void Seconds(float seconds) { world.Step(static_cast<int>(std::lround(seconds * kFps))); }

    volley::DemoArcherDriver& Archer() const {
        return *Object("Archer").GetComponent<volley::DemoArcherDriver>();
    }
    engine::LineRenderer& Arc() const {
        return *Object("Archer/Launch").GetComponent<engine::LineRenderer>();
    }
    std::vector<std::string> ErrorsLogged() const {
        std::vector<std::string> errors;
        for (const engine::LogEntry& e : log.Entries())
            if (e.level == engine::LogLevel::Error)
                errors.push_back(e.message);
        return errors;
    }
};

// Degrees between two rotations.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    const float d = std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.f * std::acos(d));
}

TEST(FeedbackSceneTest, TheCharactersVisiblyChangePoseBetweenIdleAndTheirActions) {
    FeedbackScene scene;
    // The archer stands for IdleSeconds (1.2 s), then draws; the thrower starts its first throw at 0.8 s
    // and, like the game's enemies, lets go 2.2 s later.
    scene.Seconds(0.5f);
    ASSERT_FALSE(scene.Archer().Drawing());
    struct Limb {
        const char* path;
        glm::quat idle;
    };
    std::vector<Limb> archer = {
        {"Archer/Model/Body/Arm L", {}}, {"Archer/Model/Body/Arm R", {}}, {"Archer/Model/Body", {}}};
    for (Limb& limb : archer)
        limb.idle = scene.Local(limb.path);
    const glm::vec3 arrowScaleIdle =
        scene.Object("Archer/Model/Body/Arm L/Arrow").GetTransform().LocalScale();
    EXPECT_EQ(arrowScaleIdle, glm::vec3(0.f)) << "no arrow is nocked while standing";
    const glm::quat throwerArmIdle = scene.Local("Thrower/Model/Body/Arm R");

    // 1.1 s into the draw, which plays in 0.8 s at twice its rate: holding, both arms raised, the body
    // turned side-on, the arrow on the string.
    scene.Seconds(1.8f);
    ASSERT_TRUE(scene.Archer().Drawing());
    for (const Limb& limb : archer)
        EXPECT_GT(AngleBetween(scene.Local(limb.path), limb.idle), 25.f) << limb.path;
    EXPECT_GT(AngleBetween(scene.Local("Archer/Model/Body/Arm L"), archer[0].idle), 70.f)
        << "the bow arm is up";
    EXPECT_EQ(scene.Object("Archer/Model/Body/Arm L/Arrow").GetTransform().LocalScale(), glm::vec3(1.f));

    // 2.05 s into the throw the arm is wound up behind the head, the rock still in hand; 0.25 s later
    // it has come over the top and let go.
    scene.Seconds(0.55f);
    EXPECT_GT(AngleBetween(scene.Local("Thrower/Model/Body/Arm R"), throwerArmIdle), 120.f);
    EXPECT_EQ(scene.Object("Thrower/Model/Body/Arm R/Rock").GetTransform().LocalScale(), glm::vec3(1.f));
    scene.Seconds(0.25f);
    EXPECT_EQ(scene.Object("Thrower/Model/Body/Arm R/Rock").GetTransform().LocalScale(), glm::vec3(0.f))
        << "the rock has left the hand";

    // Half a second after the release (at 2.6 s) the archer is back to standing.
    ASSERT_FALSE(scene.Archer().Drawing());
    EXPECT_LT(AngleBetween(scene.Local("Archer/Model/Body/Arm L"), archer[0].idle), 15.f);
    EXPECT_TRUE(scene.ErrorsLogged().empty());
}

TEST(FeedbackSceneTest, ThePatrollingEnemyRunsWhileMovingAndStandsAtTheEnds) {
    FeedbackScene scene;
    engine::SceneObject& walker = scene.Object("Walker");
    auto& input = *walker.GetComponent<volley::DemoPatrolInput>();
    auto& mover = *walker.GetComponent<arcade::MoverController>();
    const float startX = walker.GetTransform().Position().x;

    // Run cycle and idle differ most in the legs; sample them over a stretch of walking and of standing.
    float walkingSwing = 0.f, standingSwing = 0.f;
    bool walked = false, stood = false, turnedWhileWalking = false;
    float previousDirection = input.Direction();
    int framesStanding = 0;
    for (int frame = 0; frame < 10 * kFps; ++frame) {
        scene.world.Step(1);
        const float swing = AngleBetween(scene.Local("Walker/Model/Leg L"), glm::quat(1, 0, 0, 0));
        const float speed = glm::length(mover.GetHorizontalVelocity());
        if (input.Direction() != 0.f && speed > 0.8f * mover.movementSpeed) {
            walked = true;
            walkingSwing = std::max(walkingSwing, swing);
        }
        framesStanding = input.Direction() == 0.f && speed < 0.05f ? framesStanding + 1 : 0;
        // The blend follows the speed at 0.3 per frame: give it a quarter of a second to settle.
        if (framesStanding > kFps / 4) {
            stood = true;
            standingSwing = std::max(standingSwing, swing);
        }
        if (input.Direction() != 0.f && previousDirection != 0.f && input.Direction() != previousDirection)
            turnedWhileWalking = true;
        previousDirection = input.Direction();
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(stood);
    EXPECT_FALSE(turnedWhileWalking) << "every turn is made standing";
    EXPECT_GT(walkingSwing, 30.f);
    EXPECT_LT(standingSwing, 15.f) << "the blend has decayed to idle";
    EXPECT_NE(walker.GetTransform().Position().x, startX);
    // The patrol stays between its ends (with the overshoot of one physics step).
    EXPECT_GE(walker.GetTransform().Position().x, input.MinX - 0.2f);
    EXPECT_LE(walker.GetTransform().Position().x, input.MaxX + 0.2f);
    EXPECT_TRUE(scene.ErrorsLogged().empty());
}

TEST(FeedbackSceneTest, TheDrawnArcEndsAtTheMovingTargetAndTheArrowLandsWhereItWasAimed) {
    FeedbackScene scene;
    std::vector<glm::vec3> targetPositions;
    glm::vec3 aimedAt{0.f};
    int shots = 0;
    std::set<const engine::SceneObject*> seen;
    std::vector<float> landingMisses;
    for (int frame = 0; frame < 8 * kFps; ++frame) {
        scene.world.Step(1);
        const glm::vec3 target = scene.Position("Target");
        const std::vector<glm::vec3>& points = scene.Arc().Positions;
        ASSERT_FALSE(points.empty()) << "frame " << frame;
        EXPECT_LT(glm::distance(points.back(), target), 1e-3f) << "frame " << frame;
        EXPECT_LT(glm::distance(points.front(), scene.Position("Archer/Launch")), 1e-3f);
        if (frame % kFps == 0)
            targetPositions.push_back(target);

        if (scene.Archer().Shots() != shots) {
            shots = scene.Archer().Shots();
            aimedAt = target;
        }
        for (volley::DemoProjectile* arrow : scene.world.FindAll<volley::DemoProjectile>())
            if (arrow->Landed() && arrow->FaceVelocity && !seen.contains(&arrow->Owner())) {
                seen.insert(&arrow->Owner());
                glm::vec3 miss = arrow->GetTransform().Position() - aimedAt;
                miss.y = 0.f;
                landingMisses.push_back(glm::length(miss));
            }
    }
    // The target really moves: one second apart it is somewhere else.
    ASSERT_GE(targetPositions.size(), 2u);
    EXPECT_GT(glm::distance(targetPositions[0], targetPositions[1]), 0.5f);
    EXPECT_GE(shots, 2);
    ASSERT_FALSE(landingMisses.empty());
    for (float miss : landingMisses)
        EXPECT_LT(miss, 0.8f) << "an arrow lands by the point it was aimed at";
    EXPECT_TRUE(scene.ErrorsLogged().empty());
}

TEST(FeedbackSceneTest, SoundsAndHapticsPlayAlongTheActions) {
    FeedbackScene scene;
    scene.Seconds(7.f);

    auto* audio = scene.world.Service<engine::AudioSystem>().DeviceAs<engine::NullAudioDevice>();
    ASSERT_NE(audio, nullptr);
    std::set<std::string> clips;
    for (const engine::AudioDeviceEvent& e : audio->Played())
        clips.insert(e.clip);
    for (const char* clip : {"audio/music_loop", "audio/bow_draw", "audio/volley_release",
                             "audio/arrow_ground", "audio/button_click", "audio/base_hit"})
        EXPECT_TRUE(clips.contains(clip)) << clip;

    auto* haptics = scene.world.Service<engine::HapticsSystem>().DeviceAs<engine::NullHapticsDevice>();
    ASSERT_NE(haptics, nullptr);
    std::set<engine::HapticTypes> types;
    for (const engine::HapticRecord& r : haptics->Records())
        types.insert(r.request.type);
    // The draw's nock and full draw, the throw's wind-up and release.
    EXPECT_TRUE(types.contains(engine::HapticTypes::Selection));
    EXPECT_TRUE(types.contains(engine::HapticTypes::LightImpact));
    EXPECT_TRUE(types.contains(engine::HapticTypes::MediumImpact));

    EXPECT_GE(scene.Object("Thrower").GetComponent<volley::DemoThrowerDriver>()->Throws(), 2);
    EXPECT_TRUE(scene.ErrorsLogged().empty());
}

TEST(FeedbackSceneTest, ALandingRockShakesTheCameraWhichThenSettlesWhereItWas) {
    FeedbackScene scene;
    engine::Transform& camera = scene.Object("Main Camera").GetTransform();
    const glm::vec3 position = camera.LocalPosition();
    const glm::quat rotation = camera.LocalRotation();
    auto& listener = *scene.Object("Main Camera").GetComponent<engine::ImpulseListener>();
    float largest = 0.f;
    for (int frame = 0; frame < 6 * kFps; ++frame) {
        scene.world.Step(1);
        largest = std::max(largest, glm::distance(camera.LocalPosition(), position));
    }
    EXPECT_GT(largest, 0.01f) << "the first rock lands about 4.5 s in";
    EXPECT_EQ(glm::length(listener.CurrentShake().position), 0.f);
    EXPECT_EQ(camera.LocalPosition(), position) << "the shake has ended by 6 s";
    // Setting a rotation normalises it, which may move the loaded one by a rounding step.
    EXPECT_NEAR(std::abs(glm::dot(camera.LocalRotation(), rotation)), 1.f, 1e-6f);
    EXPECT_TRUE(scene.ErrorsLogged().empty());
}

} // namespace
} // namespace volleytest
