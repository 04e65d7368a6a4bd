#pragma once

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiOverlay.h"

#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class RectTransform;
class RichTextLabel;
class SceneObject;

// Keeps the enabled canvases and lays them out in the layout step of the frame: overlay canvases fit
// the screen, size fitters size their objects (deepest first), layout groups place their children
// (outermost first), every rectangle is put where its anchors say, and each object whose rectangle
// changed gets OnRectDimensionsChanged. What those handlers change is laid out again at once, a few
// rounds at most.
class CanvasSystem final : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::Canvases;

    ~CanvasSystem() override;

    struct DrawItem {
        Graphic* graphic = nullptr;
        float alpha = 1.f;        // the product of its canvas groups' alphas
        std::optional<Rect> clip; // the overlap of its rect masks, in the canvas's world units
    };

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    // Enabled labels, kept so that those standing in the scene (outside any canvas) are drawn without
    // a walk of the whole world each frame; in the order they were enabled.
    void Register(RichTextLabel& label);
    void Unregister(RichTextLabel& label);
    const std::vector<RichTextLabel*>& Labels() const { return labels_; }
    // Root canvases back to front: world-space ones, then overlays by sorting order; ties in hierarchy order.
    std::vector<Canvas*> RootCanvasesInDrawOrder(World& world) const;
    // The enabled graphics of a canvas's subtree in drawing order (hierarchy order).
    std::vector<DrawItem> GraphicsOf(const Canvas& canvas) const;

    // Sizes the overlay canvases for the screen.
    void FitCanvases(World& world);
    // The layout of the subtree now, with its notifications.
    void RebuildImmediate(World& world, RectTransform& root);
    void SetDirty() { ++version_; }
    uint64_t Version() const { return version_; }

    void OnLayout(World& world) override;

private:
    std::vector<Ref<Canvas>> canvases_;
    std::vector<RichTextLabel*> labels_;
    // Registered with the render system when the first canvas arrives.
    std::unique_ptr<UiOverlay> overlay_;
    uint64_t version_ = 0;
};

} // namespace engine
