/*
 * Turns its object on each late update to look at a point on the far side from the camera, and
 * does nothing while it has no camera transform.
 */
#include "src/gameplay/LookAtCamera.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include <glm/geometric.hpp>

namespace volley {

ENGINE_COMPONENT(LookAtCamera);

void LookAtCamera::OnFirstFrame() {
    if (CameraTransform)
        return;
    if (Camera* camera = Camera::main())
        CameraTransform = &camera->GetTransform();
}

void LookAtCamera::OnLateUpdate() {
    if (!CameraTransform)
        return;
    Transform& own = GetTransform();
    const glm::vec3 position = own.Position();
    const glm::vec3 away = position - CameraTransform->Position();
    // On the camera itself there is no line of sight to follow.
    if (glm::dot(away, away) <= 0.f)
        return;
    // With the camera at z 0 and the object at z 10, the point looked at is z 20.
    own.LookAt(position + away);
}

void LookAtCamera::Reflect(Fields& f) {
    f("CameraTransform", CameraTransform);
}

} // namespace volley
