/*
 * Finds the scene's cameras and converts points between world, camera, viewport and screen space.
 * Cameras join the render system in OnEnable and leave it in OnDisable, and the static lookups
 * read that list. The conversions all rest on the transform's position and rotation and on Aspect
 * and VerticalFieldOfView, so drawing and picking use the same angle. WorldToViewportPoint and
 * CameraSpaceAt are inverses in the x and y scaling, so a change to one needs the matching change
 * in the other.
 */
#include "engine/render/Camera.h"

#include "engine/core/Fields.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Answers from the render system's list when exactly one camera is tagged, or when none is tagged
// and there is at most one camera. Otherwise, for example with two untagged cameras, it walks the
// hierarchy, which costs more.
Camera* Camera::main() {
    World* world = World::CurrentOrNull();
    RenderSystem* system = world ? world->FindService<RenderSystem>() : nullptr;
    if (!system)
        return nullptr;
    // The enabled cameras are known; only when that leaves a choice does hierarchy order decide.
    const std::vector<Camera*> cameras = system->Cameras();
    Camera* tagged = nullptr;
    int taggedCount = 0;
    for (Camera* c : cameras)
        if (c->Owner().CompareTag(kMainCameraTag)) {
            tagged = c;
            ++taggedCount;
        }
    if (taggedCount == 1)
        return tagged;
    if (taggedCount == 0 && cameras.size() <= 1)
        return cameras.empty() ? nullptr : cameras.front();
    Camera* first = nullptr;
    Camera* firstTagged = nullptr;
    world->Walk([&](SceneObject& o) {
        if (firstTagged || !o.ActiveInHierarchy())
            return false;
        for (const auto& c : o.Components())
            if (auto* camera = dynamic_cast<Camera*>(c.get());
                camera && camera->IsActiveAndEnabled() && !camera->IsMarkedForDestruction()) {
                // Kept as the fallback while the walk goes on looking for a tagged camera.
                if (!first)
                    first = camera;
                if (o.CompareTag(kMainCameraTag)) {
                    firstTagged = camera;
                    return false;
                }
            }
        return true;
    });
    return firstTagged ? firstTagged : first;
}

std::vector<Camera*> Camera::allCameras() {
    World* world = World::CurrentOrNull();
    RenderSystem* system = world ? world->FindService<RenderSystem>() : nullptr;
    return system ? system->Cameras() : std::vector<Camera*>{};
}

glm::vec2 Camera::PixelSize() const {
    const World* world = World::CurrentOrNull();
    const glm::vec2 size = world ? world->GetInput().screenSize : glm::vec2(1.f);
    // At least one pixel each way, so that Aspect and the screen conversions never divide by zero.
    return glm::max(size, glm::vec2(1.f));
}

float Camera::Aspect() const {
    const glm::vec2 size = PixelSize();
    return size.x / size.y;
}

float Camera::VerticalFieldOfView() const {
    const float aspect = Aspect();
    if (!(MinAspect > 0.f) || aspect >= MinAspect)
        return FieldOfView;
    // Widening goes through the tangent because the visible width grows with it, not with the
    // angle. With FieldOfView 60, MinAspect 1 and an aspect of 0.5, the half tangent goes from
    // 0.577 to 1.155 and the angle to about 98 degrees. The cap at 179 keeps the tangent finite.
    const float halfTan = std::tan(glm::radians(FieldOfView) * 0.5f) * MinAspect / aspect;
    return std::min(glm::degrees(2.f * std::atan(halfTan)), 179.f);
}

glm::mat4 Camera::CameraToWorldMatrix() const {
    const Transform& t = GetTransform();
    return glm::translate(glm::mat4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const Transform& t = GetTransform();
    // The inverse of CameraToWorldMatrix: the move is undone first, then the rotation, whose
    // conjugate is its inverse for a unit quaternion.
    return glm::mat4_cast(glm::conjugate(t.Rotation())) * glm::translate(glm::mat4(1.f), -t.Position());
}

// Camera space looks along +z, so the projections are the left-handed ones; OpenGL's clip space then
// takes x right and y up unchanged, and a farther point gets a larger depth.
glm::mat4 Camera::ProjectionMatrix() const {
    // Keeps the near plane above zero and the far plane beyond it, since the projection divides by
    // their difference.
    const float nearPlane = std::max(NearClipPlane, 1e-4f);
    const float farPlane = std::max(FarClipPlane, nearPlane + 1e-3f);
    if (Orthographic) {
        const float h = OrthographicSize, w = OrthographicSize * Aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(VerticalFieldOfView(), 1e-3f, 179.f)), Aspect(),
                                 nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 local = glm::vec3(WorldToCameraMatrix() * glm::vec4(world, 1.f));
    const float tanHalf = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
    // Divide by depth ourselves rather than through the clip w, so points behind the camera keep a
    // meaningful (mirrored) position and a negative z, as callers expect.
    glm::vec2 ndc;
    if (Orthographic) {
        ndc = {local.x / (OrthographicSize * Aspect()), local.y / OrthographicSize};
    } else {
        // A point level with the camera would divide by zero; the tiny depth sends it far off
        // screen instead.
        const float depth = std::abs(local.z) < 1e-12f ? 1e-12f : local.z;
        // With a 90 degree angle and an aspect of 1, a local point (1, 0, 2) gives ndc.x 0.5 and
        // so viewport x 0.75.
        ndc = {local.x / (depth * tanHalf * Aspect()), local.y / (depth * tanHalf)};
    }
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::vec2 size = PixelSize();
    return {v.x * size.x, v.y * size.y, v.z};
}

// Undoes the viewport mapping: at 90 degrees and an aspect of 1, viewport x 0.75 at depth 2
// becomes ndc 0.5 and camera x 1.
glm::vec3 Camera::CameraSpaceAt(glm::vec2 viewport, float depth) const {
    const glm::vec2 ndc = viewport * 2.f - 1.f;
    if (Orthographic)
        return {ndc.x * OrthographicSize * Aspect(), ndc.y * OrthographicSize, depth};
    const float tanHalf = std::tan(glm::radians(VerticalFieldOfView()) * 0.5f);
    return {ndc.x * depth * tanHalf * Aspect(), ndc.y * depth * tanHalf, depth};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    return glm::vec3(CameraToWorldMatrix() * glm::vec4(CameraSpaceAt(glm::vec2(viewport), viewport.z), 1.f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 size = PixelSize();
    return ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec2 size = PixelSize();
    const glm::vec2 viewport = screen / size;
    const glm::mat4 toWorld = CameraToWorldMatrix();
    const glm::vec3 origin = glm::vec3(toWorld * glm::vec4(CameraSpaceAt(viewport, NearClipPlane), 1.f));
    glm::vec3 direction;
    // Orthographic rays are parallel, so each takes the camera's +z, the third column. Perspective
    // rays fan out from the camera: the point at depth 1 serves as a direction, and its w of 0
    // leaves the camera's position out.
    if (Orthographic)
        direction = glm::vec3(toWorld[2]);
    else
        direction = glm::vec3(toWorld * glm::vec4(CameraSpaceAt(viewport, 1.f), 0.f));
    return {origin, glm::normalize(direction)};
}

void Camera::OnEnable() {
    JoinService<RenderSystem>(static_cast<Component&>(*this));
}

void Camera::OnDisable() {
    LeaveService<RenderSystem>(static_cast<Component&>(*this));
}

void Camera::Reflect(Fields& f) {
    f("Orthographic", Orthographic);
    f("FieldOfView", FieldOfView);
    f("MinAspect", MinAspect);
    f("OrthographicSize", OrthographicSize);
    f("NearClipPlane", NearClipPlane);
    f("FarClipPlane", FarClipPlane);
    f("ClearColor", ClearColor);
    f("ClearFlags", ClearFlags);
    f("Depth", Depth);
    f("CullingMask", CullingMask);
}

ENGINE_COMPONENT(Camera);

} // namespace engine
