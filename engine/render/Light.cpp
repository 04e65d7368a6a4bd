/*
 * Registers a light with the render system while it is enabled and removes it when disabled, and
 * looks up the current world's first Light on request.
 */
#include "engine/render/Light.h"

#include "engine/core/Fields.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Light* Light::main() {
    // Without a current world the result is null, so callers must check it.
    World* world = World::CurrentOrNull();
    return world ? world->FindFirst<Light>() : nullptr;
}

void Light::OnEnable() {
    JoinService<RenderSystem>(static_cast<Component&>(*this));
}

void Light::OnDisable() {
    LeaveService<RenderSystem>(static_cast<Component&>(*this));
}

void Light::Reflect(Fields& f) {
    f("Color", LightColor);
    f("Intensity", Intensity);
    f("Ambient", Ambient);
    f("ShadowPlaneHeight", ShadowPlaneHeight);
    f("ShadowStrength", ShadowStrength);
}

ENGINE_COMPONENT(Light);

} // namespace engine
