/*
 * Keeps a point within a rectangle of level ground and works out where the aim mark should begin.
 * StartPoint measures ground distances in world space, finds the enemy nearest to home, and
 * averages the led positions of that enemy's group. It then moves the average into level space to
 * hold it to the road, and passes it through Clamp for the final bounds.
 */
#include "src/gameplay/AimArea.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <limits>

namespace volley {

ENGINE_COMPONENT(AimArea);

namespace {

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.f, v.z};
}

} // namespace

void AimArea::Reflect(Fields& f) {
    f("Min", Min);
    f("Max", Max);
    f("StartLead", StartLead);
    f("GroupRadius", GroupRadius);
    f("RoadHalfWidth", RoadHalfWidth);
}

glm::vec3 AimArea::Clamp(const glm::vec3& world) const {
    const Transform& level = GetTransform();
    glm::vec3 local = level.InverseTransformPoint(world);
    // Corners given the wrong way round still mean the rectangle between them.
    const glm::vec2 low = glm::min(Min, Max);
    const glm::vec2 high = glm::max(Min, Max);
    local.x = std::clamp(local.x, low.x, high.x);
    // Min and Max are two-dimensional, so their y bounds the local z.
    local.z = std::clamp(local.z, low.y, high.y);
    glm::vec3 clamped = level.TransformPoint(local);
    clamped.y = world.y;
    return clamped;
}

std::optional<glm::vec3> AimArea::StartPoint(const std::vector<glm::vec3>& enemies,
                                             const glm::vec3& home) const {
    // min_element on an empty list returns end, which must not be dereferenced.
    if (enemies.empty())
        return std::nullopt;
    const auto distance = [&](const glm::vec3& p) { return glm::length(Flat(p - home)); };
    const glm::vec3 nearest =
        *std::min_element(enemies.begin(), enemies.end(),
                          [&](const glm::vec3& a, const glm::vec3& b) { return distance(a) < distance(b); });
    glm::vec3 sum(0.f);
    int count = 0;
    for (const glm::vec3& enemy : enemies) {
        // The nearest enemy is at distance 0 from itself, so with a GroupRadius of zero or more
        // the count below is at least 1.
        if (glm::length(Flat(enemy - nearest)) > GroupRadius)
            continue;
        const glm::vec3 toHome = Flat(home - enemy);
        const float length = glm::length(toHome);
        // An enemy closer than the lead is met where it stands.
        const float lead = std::min(StartLead, length);
        // With StartLead 6, an enemy 20 m from home contributes a point 14 m from home. The length
        // test avoids a division by zero for an enemy standing on home.
        sum += Flat(enemy) + (length > 1e-4f ? toHome / length * lead : glm::vec3(0.f));
        ++count;
    }
    const Transform& level = GetTransform();
    glm::vec3 local = level.InverseTransformPoint(sum / float(count));
    local.x = std::clamp(local.x, -std::abs(RoadHalfWidth), std::abs(RoadHalfWidth));
    return Clamp(level.TransformPoint(local));
}

} // namespace volley
