/*
 * Shared helpers for the camera rig tests: comparisons of vectors and rotations with a tolerance,
 * and a fixture with one camera, its brain and a way to add views. Everything is inline or inside
 * a class, so several test files can include it.
 */
#pragma once

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraView.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Camera.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>

namespace camerarigtest {

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance,
                       const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The angle in degrees between two rotations.
inline float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // The absolute value is needed because q and -q are the same rotation. Rounding can push the
    // dot product slightly above 1, where acos returns NaN, hence the limit.
    const float d = std::min(1.f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.f * std::acos(d));
}

// A camera with a brain, and views placed where tests want them.
class RigFixture : public ::testing::Test {
protected:
    RigFixture() {
        // Starts the camera high up, so a test can see whether a view has moved it. A blend of 0
        // makes view changes immediate.
        camera_.GetTransform().SetPosition({0, 50, 0});
        brain_.DefaultBlend = 0.f;
    }

    engine::CameraView& AddView(const std::string& name, int priority, glm::vec3 position, bool active = true,
                                float yaw = 0.f, float fieldOfView = 60.f) {
        engine::SceneObject& object = world_.CreateObject(name);
        // Set before the component is added, so a view meant to be inactive is not active even for
        // a moment.
        object.SetActive(active);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetEulerAngles({0, yaw, 0});
        auto& view = object.AddComponent<engine::CameraView>();
        view.Priority = priority;
        view.FieldOfView = fieldOfView;
        return view;
    }

    glm::vec3 CameraPosition() const { return camera_.GetTransform().Position(); }

    engine::TestWorld world_;
    // The order of these members matters: camera_ is made in world_, and brain_ is added to the
    // owner of camera_.
    engine::Camera& camera_ = world_.Add<engine::Camera>("Main Camera");
    engine::CameraBrain& brain_ = camera_.Owner().AddComponent<engine::CameraBrain>();
};

} // namespace camerarigtest
