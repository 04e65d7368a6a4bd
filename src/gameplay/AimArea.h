#pragma once

#include "engine/core/Component.h"
#include "src/Namespace.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace volley {

// The ground of a level template that the aim ring may cover, and where a new level puts the ring.
// Sits on the template's root; the rectangle is in the root's own x and z, so it travels with the
// level wherever the level is placed.
class AimArea : public Component {
public:
    // Corners of the playable ground, (x, z) in the level's own space.
    glm::vec2 Min{-7.f, 2.f};
    glm::vec2 Max{7.f, 50.f};
    // Metres in front of the nearest enemies, along their walk to the base, where the ring starts: they
    // keep walking while a volley flies, so the first volley should come down ahead of them.
    float StartLead = 6.f;
    // Enemies within this many metres of the nearest one walk with it and share the start point.
    float GroupRadius = 2.5f;
    // Half the road's width about the level's x = 0: the ring starts on the road, where enemies walk.
    float RoadHalfWidth = 2.5f;

    // The point with its x and z held inside the rectangle; its height is kept.
    glm::vec3 Clamp(const glm::vec3& world) const;
    // Where the ring should start for enemies at these world positions walking on `home`: ahead of the
    // nearest group, inside the rectangle. Empty without enemies.
    std::optional<glm::vec3> StartPoint(const std::vector<glm::vec3>& enemies, const glm::vec3& home) const;

    void Reflect(Fields& f) override;
};

} // namespace volley
