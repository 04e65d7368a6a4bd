/*
 * Checks that a camera rig written as JSON content loads, runs and saves as intended. The fixture
 * writes a shake signal and a scene into a temporary content directory, and the main test drives
 * that scene along one timeline: the follow view is live, a view of higher priority blends in, an
 * impulse shakes the camera, and the second view is switched off again. Later checks rely on the
 * state the earlier steps left. A separate test gives the loader broken signals and expects an
 * error that names the asset.
 */
#include "RigTestSupport.h"
#include "engine/camera/CameraRigSystem.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/ShakeSignal.h"
#include "engine/core/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/TempContent.h"

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
namespace {

using camerarigtest::ExpectNear;
using nlohmann::json;
using volleytest::TempContent;

// The shake lasts 0.02 + 0.1 + 0.2 = 0.32 s, a little over 19 frames at 60 per second. The step
// counts in the scene test depend on this sum.
constexpr const char* kHeavyShake = R"({"type": "ShakeSignal", "Attack": 0.02, "Sustain": 0.1, "Decay": 0.2,
    "Position": [{"Frequency": 14, "Amplitude": [0.05, 0.08, 0]}, {"Frequency": 31, "Amplitude": [0.02, 0.02, 0]}],
    "Rotation": [{"Frequency": 9, "Amplitude": [1.5, 0.5, 2]}]})";

// The game's arrangement: a follow view behind the player, and a shooting view of higher priority on
// an object that is off until a shot.
constexpr const char* kScene = R"({"name": "Rig", "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "FieldOfView": 60},
        {"type": "CameraBrain", "DefaultBlend": 0.5, "BlendCurve": "Linear"},
        {"type": "ImpulseListener"}]},
    {"name": "Player", "position": [0, 0, 0], "children": [
        {"name": "Behind", "position": [0, 3, -6]},
        {"name": "ShootingCameraTarget", "position": [0, 1, 12]}]},
    {"name": "FollowView", "components": [
        {"type": "CameraView", "Priority": 10, "Follow": {"ref": "Player/Behind#Transform"},
         "OffsetSpace": "World", "LookAt": {"ref": "Player#Transform"}, "FieldOfView": 55}]},
    {"name": "ShootingCamera", "active": false, "components": [
        {"type": "CameraView", "Priority": 20, "Follow": {"ref": "Player/ShootingCameraTarget"},
         "FollowOffset": [0, 2, -4], "LookAt": {"ref": "Player/ShootingCameraTarget"}, "FieldOfView": 40}]},
    {"name": "Effects", "components": [
        {"type": "ImpulseSource", "Seed": 11,
         "Definition": {"RawSignal": {"asset": "camera/heavy"}, "AmplitudeGain": 2, "DissipationDistance": 0}}]}
]})";

TestWorldOptions ContentOnly(const TempContent& content) {
    TestWorldOptions options;
    options.contentDir = content.Dir();
    return options;
}

class CameraContentTest : public ::testing::Test {
protected:
    CameraContentTest() {
        content_.Write("camera/heavy", kHeavyShake);
        content_.Write("scenes/rig", kScene);
    }

    // Declared before world_, because members are built in declaration order and the initializer
    // of world_ reads content_. The constructor body writes the files after both exist, which is
    // early enough as the test loads the scene later still.
    TempContent content_;
    TestWorld world_{ContentOnly(content_)};
};

TEST_F(CameraContentTest, ASceneSetsUpTheBrainViewsAndAnImpulseSourceWithItsSignal) {
    Scene& scene = world_.LoadScene("scenes/rig");
    // Roots are picked by their place in the "objects" array of kScene, so inserting or moving an
    // object there means changing these indices.
    SceneObject& cameraObject = *scene.Roots()[0];
    SceneObject& shootingObject = *scene.Roots()[3];
    auto* camera = cameraObject.GetComponent<Camera>();
    auto* brain = cameraObject.GetComponent<CameraBrain>();
    auto* listener = cameraObject.GetComponent<ImpulseListener>();
    auto* source = scene.Roots()[4]->GetComponent<ImpulseSource>();
    ASSERT_TRUE(camera && brain && listener && source);
    EXPECT_EQ(brain->DefaultBlend, 0.5f);
    EXPECT_EQ(brain->BlendCurve, Ease::Linear);
    ASSERT_NE(source->Definition.RawSignal, nullptr);
    // Comparing the pointers shows that the scene and a direct load share one asset object, not
    // two equal copies.
    EXPECT_EQ(source->Definition.RawSignal, Assets::Load<ShakeSignal>("camera/heavy"));
    EXPECT_EQ(source->Definition.RawSignal->Position.size(), 2u);
    EXPECT_EQ(source->Definition.RawSignal->Rotation[0].Amplitude, glm::vec3(1.5f, 0.5f, 2.f));
    EXPECT_EQ(source->Definition.AmplitudeGain, 2.f);

    world_.Step(1);
    Transform& t = cameraObject.GetTransform();
    // The player stands at the origin, so its child "Behind" is at (0, 3, -6) in the world, and
    // from there the direction to the player is (0, -3, 6).
    ExpectNear(t.Position(), {0, 3, -6}, 1e-5f, "the follow view is live");
    ExpectNear(t.Forward(), glm::normalize(glm::vec3(0, -3, 6)), 1e-5f, "looking at the player");
    EXPECT_FLOAT_EQ(camera->FieldOfView, 55.f);

    shootingObject.SetActive(true);
    // The linear blend of 0.5 s takes 30 frames at 60 per second, and one more leaves it finished.
    // The target at (0, 1, 12) plus the offset (0, 2, -4) gives (0, 3, 8).
    world_.Step(31);
    ExpectNear(t.Position(), {0, 3, 8}, 1e-5f, "the shooting view took over after the blend");
    EXPECT_FLOAT_EQ(camera->FieldOfView, 40.f);

    source->GenerateImpulse();
    // Five frames are about 0.083 s, inside the held part of the shake, which runs from 0.02 to
    // 0.12 s.
    world_.Step(5);
    EXPECT_NE(listener->CurrentShake().position, glm::vec3(0));
    EXPECT_GT(glm::distance(t.Position(), glm::vec3(0, 3, 8)), 1e-4f);
    // By now 35 frames, about 0.58 s, have passed since the impulse, well beyond its 0.32 s.
    world_.Step(30);
    ExpectNear(t.Position(), {0, 3, 8}, 1e-5f, "the shake has ended");

    shootingObject.SetActive(false);
    world_.Step(31);
    ExpectNear(t.Position(), {0, 3, -6}, 1e-5f, "deactivating gave the picture back");

    // Saving names the signal asset and the followed transforms as content does.
    const json saved = ToJson(*source);
    EXPECT_EQ(saved["Definition"]["RawSignal"], json::parse(R"({"asset": "camera/heavy"})"));
    // The scene text names just the object here, while saving writes the full form with
    // "#Transform".
    EXPECT_EQ(ToJson(*shootingObject.GetComponent<CameraView>())["Follow"],
              json::parse(R"({"ref": "Player/ShootingCameraTarget#Transform"})"));
}

TEST(CameraContentErrorTest, ABrokenShakeSignalFailsTheLoadNamingTheFile) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"negative decay", R"({"type": "ShakeSignal", "Decay": -1})"},
        {"negative frequency",
         R"({"type": "ShakeSignal", "Position": [{"Frequency": -3, "Amplitude": [1, 0, 0]}]})"},
        {"unknown field", R"({"type": "ShakeSignal", "Octaves": []})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        TempContent content;
        content.Write("camera/bad", text);
        TestWorld world{ContentOnly(content)};
        try {
            // The load has to throw. Reaching the next line means that the broken signal was
            // accepted, and an exception of another type leaves the test and fails it too.
            Assets::Load<ShakeSignal>("camera/bad");
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("camera/bad"), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace engine
