/*
 * Turns an object a little each frame, scaled by frame time, through the transform cached on its
 * first frame.
 */
#include "src/utilities/RotateObject.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(RotateObject);

void RotateObject::OnUpdate() {
    // The axis is not normalised, so its length multiplies the speed: axis (0, 2, 0) at speed 20
    // turns 40 degrees per second.
    tr->Rotate(rotationAxis * rotationSpeed * Time::deltaTime(), Space::Self);
}

void RotateObject::Reflect(Fields& fields) {
    fields("RotationSpeed", rotationSpeed).Alias("rotationSpeed");
    fields("RotationAxis", rotationAxis).Alias("rotationAxis");
}

} // namespace arcade
