#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/LayoutElement.h"

#include <vector>

namespace engine {

class RectTransform;

// Space kept free inside a rectangle's edges.
struct RectOffset {
    float Left = 0.f, Right = 0.f, Top = 0.f, Bottom = 0.f;
    void Reflect(Fields& f);
};

// Places the active children (those not ignoring layout) one after another along an axis, inside the
// padding, `Spacing` apart. Controlling a child's size gives it its preferred size (plus a share of
// the free space when expanding); otherwise its own size is kept, and expanding spreads the children
// over the free space. The group's own preferred size is what its children need.
class LayoutGroup : public Component, public ILayoutElement {
public:
    RectOffset Padding;
    float Spacing = 0.f;
    Alignment ChildAlignment = Alignment::UpperLeft;
    bool ChildControlWidth = true;
    bool ChildControlHeight = true;
    bool ChildForceExpandWidth = true;
    bool ChildForceExpandHeight = true;

    std::vector<RectTransform*> LayoutChildren() const;
    // Places the children now.
    void Arrange();
    // Lays out this group's subtree now (fitters, groups, rectangles and their notifications) instead of
    // waiting for the frame's layout step.
    void RebuildImmediate();

    glm::vec2 PreferredSize() const override;
    glm::vec2 MinSize() const override;
    void Reflect(Fields& f) override;

protected:
    explicit LayoutGroup(int axis) : axis_(axis) {}

private:
    float ChildSize(const RectTransform& child, int axis, bool preferred) const;
    bool Controls(int axis) const { return axis == 0 ? ChildControlWidth : ChildControlHeight; }
    bool Expands(int axis) const { return axis == 0 ? ChildForceExpandWidth : ChildForceExpandHeight; }

    int axis_; // 0 horizontal, 1 vertical
};

} // namespace engine
