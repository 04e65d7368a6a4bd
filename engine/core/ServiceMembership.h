#pragma once

#include "engine/core/World.h"

namespace engine {

// What a component does from OnEnable and OnDisable to be kept by a service of the current World
// (its renderer, camera rig, advance system, ...) while it is enabled. Joining makes the service on
// first use; leaving never does, so a World shutting down does not rebuild a service it has dropped.
template <class Service, class Member> void JoinService(Member& member) {
    if (World* world = World::CurrentOrNull())
        world->Service<Service>().Register(member);
}

template <class Service, class Member> void LeaveService(Member& member) {
    if (World* world = World::CurrentOrNull())
        if (Service* service = world->FindService<Service>())
            service->Unregister(member);
}

} // namespace engine
