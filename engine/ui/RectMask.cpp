/*
 * Finds the area a graphic may draw in by walking from its object to the root and overlapping the
 * rectangles of the enabled masks met on the way. Nothing is cached, so moved or disabled masks
 * count at the next call.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <array>
#include <glm/common.hpp>

namespace engine {

ENGINE_COMPONENT(RectMask);

Rect RectMask::ScreenRect() const {
    const auto* rect = dynamic_cast<const RectTransform*>(&Owner().GetTransform());
    if (!rect)
        return {};
    const std::array<glm::vec3, 4> corners = rect->GetWorldCorners();
    glm::vec2 low(corners[0]), high(corners[0]);
    // The upright box around the four corners, so a rotated mask clips to its bounds rather than
    // its own outline.
    for (const glm::vec3& c : corners) {
        low = glm::min(low, glm::vec2(c));
        high = glm::max(high, glm::vec2(c));
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

Rect RectMask::Intersect(const Rect& a, const Rect& b) {
    const glm::vec2 low = glm::max(a.Min(), b.Min());
    const glm::vec2 high = glm::min(a.Max(), b.Max());
    // Rectangles that only touch along an edge count as not meeting.
    if (high.x <= low.x || high.y <= low.y)
        return {low.x, low.y, 0.f, 0.f};
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

std::optional<Rect> RectMask::ClipAt(const SceneObject& object) {
    // Nullopt means no clipping, whereas a zero-size rectangle means that nothing shows.
    std::optional<Rect> clip;
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (RectMask* mask : o->GetComponents<RectMask>())
            if (mask->Enabled())
                clip = clip ? Intersect(*clip, mask->ScreenRect()) : mask->ScreenRect();
    return clip;
}

void RectMask::Reflect(Fields&) {}

} // namespace engine
