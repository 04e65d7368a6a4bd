#include "engine/render/Fog.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Fog* Fog::main() {
    World* world = World::CurrentOrNull();
    return world ? world->FindFirst<Fog>() : nullptr;
}

void Fog::OnEnable() { World::Current().Service<RenderSystem>().Register(static_cast<Component&>(*this)); }

void Fog::OnDisable() {
    if (RenderSystem* system = World::Current().FindService<RenderSystem>())
        system->Unregister(static_cast<Component&>(*this));
}

void Fog::Reflect(Fields& f) {
    f("Color", FogColor);
    f("Density", Density);
}

VOLLEY_COMPONENT(Fog);

} // namespace engine
