#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"

namespace engine {

class RectTransform;

enum class FitMode { Unconstrained, MinSize, PreferredSize };
ENGINE_ENUM_NAMES(FitMode, "Unconstrained", "MinSize", "PreferredSize");

// Sizes its object's rectangle to what the object's layout elements (a label's text, a layout group's
// children) ask for, along the axes it fits, keeping the anchors. Widgets derive from it and extend
// its fitting and its resize handling.
class ContentSizeFitter : public Component {
public:
    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::Unconstrained;

    // Both axes; the layout step calls it deepest object first.
    virtual void Fit();
    virtual void SetLayoutHorizontal();
    virtual void SetLayoutVertical();
    // Lays out the object's subtree now.
    void RebuildImmediate();

    void OnRectDimensionsChanged() override {}
    void Reflect(Fields& f) override;

protected:
    RectTransform& Rectangle() const;

private:
    void FitAxis(int axis, FitMode mode);
};

} // namespace engine
