/*
 * Hands lines to the current world's render system and silently drops them when no world is
 * current; a ray ends at origin plus direction, so the direction's length counts.
 */
#include "engine/render/DebugDraw.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void DebugDraw::Line(const glm::vec3& from, const glm::vec3& to, const Color& color, float duration) {
    if (World* world = World::CurrentOrNull())
        world->Service<RenderSystem>().AddDebugLine(from, to, color, duration);
}

void DebugDraw::Ray(const glm::vec3& origin, const glm::vec3& direction, const Color& color, float duration) {
    Line(origin, origin + direction, color, duration);
}

} // namespace engine
