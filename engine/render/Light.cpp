#include "engine/render/Light.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Light* Light::main() {
    World* world = World::CurrentOrNull();
    return world ? world->FindFirst<Light>() : nullptr;
}

void Light::OnEnable() { World::Current().Service<RenderSystem>().Register(static_cast<Component&>(*this)); }

void Light::OnDisable() {
    if (RenderSystem* system = World::Current().FindService<RenderSystem>())
        system->Unregister(static_cast<Component&>(*this));
}

void Light::Reflect(Fields& f) {
    f("Color", LightColor);
    f("Intensity", Intensity);
    f("Ambient", Ambient);
    f("ShadowPlaneHeight", ShadowPlaneHeight);
    f("ShadowStrength", ShadowStrength);
}

VOLLEY_COMPONENT(Light);

} // namespace engine
