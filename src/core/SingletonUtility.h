#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"

namespace engine {
class Component;
} // namespace engine

namespace arcade {

class SingletonUtility {
public:
    // Called by every embedded singleton as it is made; deliberately does nothing, so a build that
    // wants to hear about duplicate managers has one place to say so.
    template <class T> static void WarningMessage(Component& creator) {}
};

namespace detail {

// The lookup shared by the singleton bases: the slot when it holds a live component, otherwise the
// first enabled T on an active object in the loaded scenes (remembered, possibly as empty again).
template <class T> Ref<T> FindSingletonInstance(Ref<T>& slot) {
    if (!slot) {
        World* world = World::CurrentOrNull();
        slot = world ? Ref<T>(world->FindFirst<T>()) : Ref<T>();
    }
    return slot;
}

} // namespace detail
} // namespace arcade
