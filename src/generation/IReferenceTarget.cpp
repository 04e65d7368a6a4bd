/*
 * Searches for the holder on each call and keeps nothing, so a changed target is seen next time.
 */
#include "src/generation/IReferenceTarget.h"

#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

Ref<Transform> IReferenceTarget::Find() {
    const IReferenceTarget* holder = FindFirst<IReferenceTarget>();
    return holder ? holder->Target() : Ref<Transform>();
}

} // namespace arcade
