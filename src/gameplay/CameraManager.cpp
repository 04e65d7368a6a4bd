/*
 * Ties the manager's camera reference to the "ActiveCamera" field of its data.
 */
#include "src/gameplay/CameraManager.h"

#include "engine/core/Fields.h"
#include "engine/render/Camera.h"

namespace volley {

ENGINE_COMPONENT(CameraManager);

void CameraManager::Reflect(Fields& f) {
    f("ActiveCamera", ActiveCamera);
}

} // namespace volley
