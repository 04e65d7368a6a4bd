#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderDevice.h"

#include <memory>

namespace engine {

class RenderQueue;
struct RenderView;

// The base of every renderer kind. A renderer draws with a shared material (an asset many renderers
// use) until code asks for material(): then it gets a copy of its own, made once, and from then on
// that copy is also its sharedMaterial(). Changing the copy never touches the shared asset.
class Renderer : public Component {
public:
    std::shared_ptr<Material> sharedMaterial() const { return instance_ ? instance_ : material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The renderer's own material, copied on first access from the shared one (or the default).
    const std::shared_ptr<Material>& material();
    void SetMaterial(std::shared_ptr<Material> material);
    // The material draws use: the instance, the shared material, or the kind's default.
    const Material& DrawMaterial() const;

    // Rendered at all (the component's enabled flag also applies).
    bool Visible = true;
    bool CastShadows = false;
    // Among blended geometry, a higher order draws later, over a lower one.
    int SortingOrder = 0;

    // World-space bounds; empty size for renderers with nothing to draw.
    virtual Bounds WorldBounds() const { return {}; }
    // Adds this renderer's draws for one camera.
    virtual void Collect(RenderQueue& queue, const RenderView& view) = 0;
    // Particles and trails move with time; called in the advance phase with the frame's delta.
    // `drawn` is false in a run that never draws a frame (headless, with no screenshot or capture):
    // what only feeds the picture (where particles are, a trail's points) may then be left out, as
    // long as what the world can see (when an effect ends) stays the same.
    virtual void Advance(float deltaTime, bool drawn) {}
    virtual bool NeedsAdvance() const { return false; }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;

    // The shared material when none is set: white Lit for meshes.
    virtual const Material& DefaultMaterial() const;

    // Placement in the render system's lists (all renderers; those that advance), kept by it.
    size_t registryIndex_ = static_cast<size_t>(-1);
    size_t advancingIndex_ = static_cast<size_t>(-1);

protected:
    std::shared_ptr<Material> material_;

private:
    std::shared_ptr<Material> instance_;
};

// Turns a material into the instance colours its shader reads.
MeshInstance MakeMeshInstance(const glm::mat4& model, const Material& material,
                              const Color& tint = Color::White());
// World bounds of local bounds under a matrix.
Bounds TransformBounds(const Bounds& local, const glm::mat4& model);

} // namespace engine
