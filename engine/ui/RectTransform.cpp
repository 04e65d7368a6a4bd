/*
 * Derives rectangles from anchors, pivot and size delta, walking up through the parents on each
 * read instead of caching. The position is held twice, as anchoredPosition_ and as the Transform's
 * local position, and placed_ remembers the last local position they agreed on. Setters therefore
 * first adopt an outside move, then change their field, then call Changed, which writes the local
 * position and passes the update down to the children.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasSystem.h"

#include <cmath>

namespace engine {

ENGINE_COMPONENT(RectTransform);

RectTransform& RequireRectTransform(SceneObject& object) {
    if (auto* rect = dynamic_cast<RectTransform*>(&object.GetTransform()))
        return *rect;
    return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    SceneObject* parent = Owner().Parent();
    return parent ? dynamic_cast<RectTransform*>(&parent->GetTransform()) : nullptr;
}

Rect RectTransform::ParentRectOrEmpty() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->GetRect() : Rect{};
}

// The pivot picks a point between the two anchors. A parent from (-100, -50) of size (200, 100),
// anchors (0, 0) and (1, 0.5) and a centred pivot give (0.5, 0.25) of the parent, which is (0,
// -25).
glm::vec2 RectTransform::AnchorReference(const Rect& parent) const {
    const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
    return parent.Min() + parent.Size() * anchor;
}

// An exact comparison is enough, because placed_ holds the very value last written or adopted. It
// is const so that plain reads can catch up too, which is why the two fields it writes are
// mutable.
void RectTransform::AdoptMovedTransform() const {
    const glm::vec2 local(LocalPosition());
    if (local == placed_)
        return;
    anchoredPosition_ = local - AnchorReference(ParentRectOrEmpty());
    placed_ = local;
}

// Adopting comes first, or a move made directly on the Transform would be overwritten. The depth,
// z, is kept.
void RectTransform::ApplyAnchoredPosition() {
    AdoptMovedTransform();
    const glm::vec2 target = AnchorReference(ParentRectOrEmpty()) + anchoredPosition_;
    placed_ = target;
    const glm::vec3 local = LocalPosition();
    if (local.x != target.x || local.y != target.y)
        SetLocalPosition({target.x, target.y, local.z});
}

// The descent stops at a child with a plain Transform. Without a current world or a canvas system
// the positions are still updated, but nothing is marked dirty.
void RectTransform::Changed() {
    ApplyAnchoredPosition();
    // Children follow their parent's new rectangle at once, so that corners read right away.
    for (const auto& child : Owner().Children())
        if (auto* rect = dynamic_cast<RectTransform*>(&child->GetTransform()))
            rect->Changed();
    if (World* world = World::CurrentOrNull())
        if (CanvasSystem* system = world->FindService<CanvasSystem>())
            system->SetDirty();
}

glm::vec2 RectTransform::AnchoredPosition() const {
    AdoptMovedTransform();
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    // Must come before the anchor changes: the moved position is measured from the reference point
    // of the old anchors. The same holds for the other anchor and the pivot.
    AdoptMovedTransform();
    anchorMin_ = v;
    Changed();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    AdoptMovedTransform();
    anchorMax_ = v;
    Changed();
}

void RectTransform::SetPivot(glm::vec2 v) {
    AdoptMovedTransform();
    pivot_ = v;
    Changed();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    AdoptMovedTransform();
    anchoredPosition_ = v;
    Changed();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    AdoptMovedTransform();
    sizeDelta_ = v;
    Changed();
}

glm::vec2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - sizeDelta_ * pivot_;
}
glm::vec2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.f) - pivot_);
}

// Moves the lower-left corner and leaves the upper-right one in place. With a centred pivot, size
// delta 100 and anchored position 0, going from -50 to -30 gives size delta 80 and position 10, so
// the upper offset stays 50. OffsetMin has already adopted any direct move.
void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 offset = v - OffsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += offset * (glm::vec2(1.f) - pivot_);
    Changed();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 offset = v - OffsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += offset * pivot_;
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    AdoptMovedTransform();
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    const float parentSize = ParentRectOrEmpty().Size()[i];
    // The anchors' span already supplies part of the size: 150 wanted in a parent of 200 with
    // anchors 0 and 1 needs a delta of -50.
    sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    Changed();
}

Rect RectTransform::GetRect() const {
    const Rect parent = ParentRectOrEmpty();
    const glm::vec2 size = parent.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    // The pivot is the origin, so a size of (100, 40) with pivot (0.5, 0) starts at (-50, 0).
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::RectInParent() const {
    const Rect own = GetRect();
    const glm::vec2 pivotAt = AnchorReference(ParentRectOrEmpty()) + AnchoredPosition();
    return {pivotAt.x + own.x, pivotAt.y + own.y, own.width, own.height};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetRect();
    const glm::mat4 m = LocalToWorldMatrix();
    auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.f, 1.f)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height), at(r.x + r.width, r.y)};
}

bool RectTransform::ScreenPointToLocalPoint(glm::vec2 screen, const Camera* camera, glm::vec2& local) const {
    // Without a camera world units are pixels, so the ray runs straight along z through the screen
    // point.
    glm::vec3 origin(screen, -1.f);
    glm::vec3 direction(0.f, 0.f, 1.f);
    if (camera) {
        const Ray ray = camera->ScreenPointToRay(screen);
        origin = ray.origin;
        direction = ray.direction;
    }
    const glm::mat4 toLocal = glm::inverse(LocalToWorldMatrix());
    const glm::vec3 o(toLocal * glm::vec4(origin, 1.f));
    // The zero in w keeps the translation out of the direction.
    const glm::vec3 d(toLocal * glm::vec4(direction, 0.f));
    if (std::abs(d.z) < 1e-8f)
        return false;
    // In local space the rectangle lies at z = 0. A negative t is accepted, so the plane may also
    // lie behind the ray's start.
    const float t = -o.z / d.z;
    local = glm::vec2(o + d * t);
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen, const Camera* camera) const {
    glm::vec2 local;
    // The point is left unset when the first call fails, so the order of the two tests matters.
    return ScreenPointToLocalPoint(screen, camera, local) && GetRect().Contains(local);
}

bool RectTransform::TakeRectChange() {
    const Rect now = GetRect();
    // Nothing has been reported before the first call, so that call returns true.
    if (reported_ && *reported_ == now)
        return false;
    reported_ = now;
    return true;
}

void RectTransform::Reflect(Fields& f) {
    Transform::Reflect(f);
    f("AnchorMin", anchorMin_).Alias("anchorMin");
    f("AnchorMax", anchorMax_).Alias("anchorMax");
    f("Pivot", pivot_).Alias("pivot");
    f("AnchoredPosition", anchoredPosition_).Alias("anchoredPosition");
    f("SizeDelta", sizeDelta_).Alias("sizeDelta");
}

} // namespace engine
