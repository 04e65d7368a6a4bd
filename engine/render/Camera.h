#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Ray.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };
ENGINE_ENUM_NAMES(CameraClearFlags, "SolidColor", "Depth", "Nothing");

// Looks along its transform's +z with +x to the right of the screen and +y up. Screen points are in
// pixels from the bottom-left corner of the screen; their z is the depth along the camera's +z in
// world units. Cameras draw in order of Depth, lowest first, each over the one before.
class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    bool Orthographic = false;
    float FieldOfView = 60.f; // vertical, degrees
    // On a screen narrower than this width-to-height ratio a perspective view opens its vertical
    // angle so that it still shows as much sideways as FieldOfView shows at this ratio: a tall phone
    // sees more above and below, never less at the sides. 0 leaves FieldOfView as it is.
    float MinAspect = 0.f;
    float OrthographicSize = 5.f; // half the view's height in world units
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.f;
    Color ClearColor{0.53f, 0.78f, 0.95f, 1.f};
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    float Depth = 0.f;
    int CullingMask = -1; // one bit per layer; -1 sees every layer

    // The first enabled camera tagged MainCamera on an active object, else the first enabled camera;
    // nullptr when there is none.
    static Camera* main();
    // Enabled cameras on active objects, in drawing order.
    static std::vector<Camera*> allCameras();

    bool SeesLayer(int layer) const { return (static_cast<uint32_t>(CullingMask) >> layer) & 1u; }

    // The screen this camera draws to: the current frame's screen size.
    glm::vec2 PixelSize() const;
    float Aspect() const;
    // The vertical angle in use, in degrees: FieldOfView, opened for a screen narrower than MinAspect.
    float VerticalFieldOfView() const;
    int pixelWidth() const { return static_cast<int>(PixelSize().x); }
    int pixelHeight() const { return static_cast<int>(PixelSize().y); }

    // World to the camera's own space: x right, y up, z forward (a rigid transform, scale ignored).
    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 CameraToWorldMatrix() const;
    // Camera space to OpenGL clip space.
    glm::mat4 ProjectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // `screen.z` is the depth along the camera's +z.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    // Viewport points: 0..1 across the screen from the bottom-left, z the depth.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;

private:
    glm::vec3 CameraSpaceAt(glm::vec2 viewport, float depth) const;
};

} // namespace engine
