#include "engine/camera/CameraPose.h"

#include <glm/glm.hpp>

namespace engine {

CameraPose CameraPose::Blend(const CameraPose& from, const CameraPose& to, float t) {
    // The ends are returned as they are, so a finished blend lands exactly on its target.
    if (t <= 0.f)
        return from;
    if (t >= 1.f)
        return to;
    CameraPose out;
    out.position = glm::mix(from.position, to.position, t);
    out.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, t));
    out.fieldOfView = glm::mix(from.fieldOfView, to.fieldOfView, t);
    return out;
}

} // namespace engine
