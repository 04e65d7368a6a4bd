/*
 * Writes anchors and pivots to a RectTransform from two fixed tables keyed by the preset's number.
 * Lookup reads both tables and throws on an unknown key, so a bad preset stops the call before the
 * setter that needed the value. Reset chains SetAnchor, an optional SetPivot and an optional
 * clearing of offsets and position, in that order. The tables are built on first use and shared by
 * later calls.
 */
#include "src/widgets/RectTransformExtensions.h"

#include "engine/core/Errors.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>
#include <string>
#include <unordered_map>
#include <utility>

namespace arcade::Assistance {

namespace {

struct Anchors {
    glm::vec2 min;
    glm::vec2 max;
    PivotPreset pivot;
};

// Returns a reference into the map rather than a copy, so the map must outlive the result. The
// tables here are function-local statics, which meet that.
template <class Map> const typename Map::mapped_type& Lookup(const Map& map, int key) {
    auto it = map.find(key);
    if (it == map.end())
        throw MissingKeyError("The preset " + std::to_string(key) + " is not in the lookup table.");
    return it->second;
}

const std::unordered_map<int, Anchors>& AnchorTable() {
    using P = PivotPreset;
    static const std::unordered_map<int, Anchors> table = {
        {0, {{0, 1}, {0, 1}, P::TopLeft}},
        {1, {{0.5f, 1}, {0.5f, 1}, P::TopCenter}},
        {2, {{1, 1}, {1, 1}, P::TopRight}},
        {3, {{0, 0.5f}, {0, 0.5f}, P::MiddleLeft}},
        {4, {{0.5f, 0.5f}, {0.5f, 0.5f}, P::MiddleCenter}},
        {5, {{1, 0.5f}, {1, 0.5f}, P::MiddleRight}},
        {6, {{0, 0}, {0, 0}, P::BottomLeft}},
        {7, {{0.5f, 0}, {0.5f, 0}, P::BottomCenter}},
        {8, {{1, 0}, {1, 0}, P::BottomRight}},
        {9, {{0, 1}, {1, 1}, P::TopCenter}},
        {10, {{0, 0.5f}, {1, 0.5f}, P::MiddleCenter}},
        {11, {{0, 0}, {1, 0}, P::BottomCenter}},
        {12, {{0, 0}, {0, 1}, P::MiddleLeft}},
        {13, {{0.5f, 0}, {0.5f, 1}, P::MiddleCenter}},
        {14, {{1, 0}, {1, 1}, P::MiddleRight}},
        {15, {{0, 0}, {1, 1}, P::MiddleCenter}},
    };
    return table;
}

const std::unordered_map<int, glm::vec2>& PivotTable() {
    static const std::unordered_map<int, glm::vec2> table = {
        {0, {0, 1}},    {1, {0.5f, 1}}, {2, {1, 1}},    {3, {0, 0.5f}}, {4, {0.5f, 0.5f}},
        {5, {1, 0.5f}}, {6, {0, 0}},    {7, {0.5f, 0}}, {8, {1, 0}},
    };
    return table;
}

} // namespace

void RectTransformExtensions::SetAnchor(RectTransform& rectTransform, AnchorPreset anchorPreset) {
    const Anchors& anchors = Lookup(AnchorTable(), static_cast<int>(anchorPreset));
    rectTransform.SetAnchorMin(anchors.min);
    rectTransform.SetAnchorMax(anchors.max);
}

void RectTransformExtensions::SetPivot(RectTransform& rectTransform, PivotPreset pivotPreset) {
    rectTransform.SetPivot(Lookup(PivotTable(), static_cast<int>(pivotPreset)));
}

void RectTransformExtensions::Reset(RectTransform& rectTransform, AnchorPreset anchorPreset, bool setPivot,
                                    bool setPosition) {
    SetAnchor(rectTransform, anchorPreset);
    // The pivot comes from the same row as the anchors: preset 9 gives TopCenter, which PivotTable
    // turns into (0.5, 1).
    if (setPivot)
        SetPivot(rectTransform, Lookup(AnchorTable(), static_cast<int>(anchorPreset)).pivot);
    if (!setPosition)
        return;
    const int preset = static_cast<int>(anchorPreset);
    glm::vec2 offsetMin = rectTransform.OffsetMin();
    glm::vec2 offsetMax = rectTransform.OffsetMax();
    // Zeroed offsets make the rectangle fill its anchors along a stretched axis. Preset 9 has
    // anchors running from x 0 to 1 with both y at 1, so x is cleared and y keeps its offsets.
    // Presets 0 to 8 stretch nowhere and keep both.
    if (preset >= 9 && preset <= 11)
        offsetMin.x = offsetMax.x = 0.f;
    else if (preset >= 12 && preset <= 14)
        offsetMin.y = offsetMax.y = 0.f;
    else if (anchorPreset == AnchorPreset::FullRectStretch)
        offsetMin = offsetMax = glm::vec2(0.f);
    rectTransform.SetOffsetMin(offsetMin);
    rectTransform.SetOffsetMax(offsetMax);
    rectTransform.SetAnchoredPosition(glm::vec2(0.f));
}

} // namespace arcade::Assistance
