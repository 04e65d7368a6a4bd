/*
 * Measures and places a row or column of children with the same code for both directions, by
 * indexing vectors with axis_ and its opposite. Measuring gathers sizes from below: a group asks
 * LayoutElement for each controlled child's size, which in turn asks the groups on that child.
 * Arrange works downwards from the group's current rectangle, so that rectangle has to be settled
 * before the call. It sums what the children need, shares out the space left, then writes their
 * rectangles.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void RectOffset::Reflect(Fields& f) {
    f("Left", Left).Alias("left");
    f("Right", Right).Alias("right");
    f("Top", Top).Alias("top");
    f("Bottom", Bottom).Alias("bottom");
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (const auto& child : Owner().Children())
        if (child->ActiveInHierarchy() && !child->IsMarkedForDestruction() && !LayoutElement::Ignores(*child))
            if (auto* rect = dynamic_cast<RectTransform*>(&child->GetTransform()))
                out.push_back(rect);
    return out;
}

// On an axis the group does not control, the child's present size serves as both its preferred and
// its minimum size.
float LayoutGroup::ChildSize(const RectTransform& child, int axis, bool preferred) const {
    if (!Controls(axis))
        return child.GetRect().Size()[axis];
    return preferred ? LayoutElement::PreferredSizeOf(child.Owner())[axis]
                     : LayoutElement::MinSizeOf(child.Owner())[axis];
}

glm::vec2 LayoutGroup::PreferredSize() const {
    const std::vector<RectTransform*> children = LayoutChildren();
    glm::vec2 size(Padding.Left + Padding.Right, Padding.Top + Padding.Bottom);
    const int cross = 1 - axis_;
    float along = 0.f, across = 0.f;
    for (const RectTransform* child : children) {
        along += ChildSize(*child, axis_, true);
        across = std::max(across, ChildSize(*child, cross, true));
    }
    // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge count.
    if (!children.empty())
        along += Spacing * static_cast<float>(children.size() - 1);
    size[axis_] += along;
    size[cross] += across;
    return size;
}

// The same sum as PreferredSize with the children's minimums; on an axis that is not controlled
// the two come out equal.
glm::vec2 LayoutGroup::MinSize() const {
    const std::vector<RectTransform*> children = LayoutChildren();
    glm::vec2 size(Padding.Left + Padding.Right, Padding.Top + Padding.Bottom);
    const int cross = 1 - axis_;
    float along = 0.f, across = 0.f;
    for (const RectTransform* child : children) {
        along += ChildSize(*child, axis_, false);
        across = std::max(across, ChildSize(*child, cross, false));
    }
    if (!children.empty())
        along += Spacing * static_cast<float>(children.size() - 1);
    size[axis_] += along;
    size[cross] += across;
    return size;
}

void LayoutGroup::Arrange() {
    const std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty())
        return;
    const Rect rect = RequireRectTransform(Owner()).GetRect();
    const glm::vec2 inner(rect.width - Padding.Left - Padding.Right,
                          rect.height - Padding.Top - Padding.Bottom);
    const glm::vec2 align = AlignmentFactors(ChildAlignment);
    // Offsets from the inner area's top-left corner, x right and y down.
    const glm::vec2 alignDown(align.x, 1.f - align.y);
    const int main = axis_, cross = 1 - axis_;
    const size_t n = children.size();

    std::vector<float> sizes(n), cells(n), flex(n);
    float used = Spacing * static_cast<float>(n - 1), totalFlex = 0.f;
    for (size_t i = 0; i < n; ++i) {
        sizes[i] = ChildSize(*children[i], main, true);
        flex[i] = Controls(main) ? LayoutElement::FlexibleSizeOf(children[i]->Owner())[main] : 0.f;
        // Forced expansion gives a child a weight of at least 1, and a larger flexible size still
        // earns a larger share.
        if (Expands(main))
            flex[i] = std::max(flex[i], 1.f);
        used += sizes[i];
        totalFlex += flex[i];
    }
    // With an inner width of 300, children of 100 and 50 and spacing 10, 160 is used and 140 is
    // free. Equal weights add 70 each: controlled children become 170 and 120 wide, others keep
    // their size inside cells of 170 and 120.
    const float free = inner[main] - used;
    float pen = 0.f;
    for (size_t i = 0; i < n; ++i) {
        const float extra = free > 0.f && totalFlex > 0.f ? free * flex[i] / totalFlex : 0.f;
        if (Controls(main))
            sizes[i] += extra;
        cells[i] = sizes[i] + (Controls(main) ? 0.f : extra);
    }
    // Alignment moves the whole run only when no child takes the free space. When the children do
    // not fit, the pen stays at 0 and they run past the far edge.
    if (free > 0.f && totalFlex <= 0.f)
        pen = free * alignDown[main];

    for (size_t i = 0; i < n; ++i) {
        RectTransform& child = *children[i];
        glm::vec2 size, offset;
        size[main] = sizes[i];
        offset[main] = pen + (cells[i] - sizes[i]) * alignDown[main];
        pen += cells[i] + Spacing;
        // A controlled child that does not expand is cut to the inner size but never below its
        // minimum: preferred 80, inner 60 and minimum 70 give 70.
        if (Controls(cross))
            size[cross] = Expands(cross) ? inner[cross]
                                         : std::max(std::min(ChildSize(child, cross, true), inner[cross]),
                                                    ChildSize(child, cross, false));
        else
            size[cross] = ChildSize(child, cross, true);
        offset[cross] = (inner[cross] - size[cross]) * alignDown[cross];

        const glm::vec2 pivot = child.Pivot();
        // The pivot's place from the parent's top-left corner, with y up. Padding 10 left and 5
        // top, no offset, size (100, 40) and a centred pivot give (60, -25).
        const glm::vec2 anchored(Padding.Left + offset.x + pivot.x * size.x,
                                 -(Padding.Top + offset.y) - (1.f - pivot.y) * size.y);
        // With both anchors on the top-left corner their span is zero, so the size delta is the
        // full size. Each setter updates the subtree and marks the canvas system dirty, so values
        // that already match are not written again.
        if (child.AnchorMin() != glm::vec2(0.f, 1.f))
            child.SetAnchorMin({0.f, 1.f});
        if (child.AnchorMax() != glm::vec2(0.f, 1.f))
            child.SetAnchorMax({0.f, 1.f});
        if (child.SizeDelta() != size)
            child.SetSizeDelta(size);
        if (child.AnchoredPosition() != anchored)
            child.SetAnchoredPosition(anchored);
    }
}

void LayoutGroup::RebuildImmediate() {
    World::Current().Service<CanvasSystem>().RebuildImmediate(World::Current(),
                                                              RequireRectTransform(Owner()));
}

void LayoutGroup::Reflect(Fields& f) {
    f("Padding", Padding).Alias("padding");
    f("Spacing", Spacing).Alias("spacing");
    f("ChildAlignment", ChildAlignment).Alias("childAlignment");
    f("ChildControlWidth", ChildControlWidth).Alias("childControlWidth");
    f("ChildControlHeight", ChildControlHeight).Alias("childControlHeight");
    f("ChildForceExpandWidth", ChildForceExpandWidth).Alias("childForceExpandWidth");
    f("ChildForceExpandHeight", ChildForceExpandHeight).Alias("childForceExpandHeight");
}

} // namespace engine
