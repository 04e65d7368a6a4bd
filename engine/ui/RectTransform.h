#pragma once

#include "engine/core/Transform.h"
#include "engine/ui/Rect.h"

#include <array>
#include <optional>

namespace engine {

class Camera;

enum class RectAxis { Horizontal, Vertical };

// A Transform with a rectangle: anchors (fractions of the parent's rectangle), a pivot (a fraction of
// its own) and offsets. The anchored position is the pivot's offset from the anchors' reference point;
// the size delta is the size beyond the anchors' span. The local position of the Transform is the
// pivot's place in the parent's rectangle, kept in step with the anchored position; moving the
// Transform directly (for example to a screen point on an overlay canvas, where world units are
// pixels from the bottom-left) moves the anchored position with it.
class RectTransform : public Transform {
public:
    glm::vec2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 v);
    glm::vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 v);
    glm::vec2 Pivot() const { return pivot_; }
    void SetPivot(glm::vec2 v);
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 v);
    glm::vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 v);
    // The lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    glm::vec2 OffsetMin() const;
    void SetOffsetMin(glm::vec2 v);
    glm::vec2 OffsetMax() const;
    void SetOffsetMax(glm::vec2 v);
    // Makes the rectangle that size along the axis, keeping the anchors and the pivot's place.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // In the object's own space, relative to the pivot.
    Rect GetRect() const;
    // In the parent's space: where the rectangle sits inside the parent's rectangle (rotation and
    // scale of this object left out).
    Rect RectInParent() const;
    // Lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The parent's RectTransform, or nullptr when the parent has a plain Transform or there is none.
    RectTransform* ParentRect() const;

    // The point of this rectangle's plane under a screen point, in its own space. `camera` is the one
    // drawing a world-space canvas; nullptr for an overlay canvas. False when the plane is edge-on.
    bool ScreenPointToLocalPoint(glm::vec2 screen, const Camera* camera, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screen, const Camera* camera) const;

    // Layout: puts the Transform where the anchored position says within the parent's current
    // rectangle. Returns whether the rectangle differs from the one last reported, and records it.
    void ApplyAnchoredPosition();
    bool TakeRectChange();

    void Reflect(Fields& f) override;

private:
    // Adopts a local position written to the Transform since the rectangle last placed it.
    void AdoptMovedTransform() const;
    glm::vec2 AnchorReference(const Rect& parent) const;
    Rect ParentRectOrEmpty() const;
    void Changed();

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    mutable glm::vec2 anchoredPosition_{0.f};
    glm::vec2 sizeDelta_{100.f};
    mutable glm::vec2 placed_{0.f}; // the local position this rectangle last wrote
    std::optional<Rect> reported_;
};

// The object's RectTransform, put in place of its plain Transform when it has none.
RectTransform& RequireRectTransform(SceneObject& object);

} // namespace engine
