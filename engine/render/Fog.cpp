/*
 * Joins each Fog component to the render system from OnEnable until OnDisable, and looks up the
 * current world's first one, giving nullptr when there is no world.
 */
#include "engine/render/Fog.h"

#include "engine/core/Fields.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Fog* Fog::main() {
    World* world = World::CurrentOrNull();
    return world ? world->FindFirst<Fog>() : nullptr;
}

void Fog::OnEnable() {
    JoinService<RenderSystem>(static_cast<Component&>(*this));
}

void Fog::OnDisable() {
    LeaveService<RenderSystem>(static_cast<Component&>(*this));
}

void Fog::Reflect(Fields& f) {
    f("Color", FogColor);
    f("Density", Density);
}

ENGINE_COMPONENT(Fog);

} // namespace engine
