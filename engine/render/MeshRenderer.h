#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws a mesh with the object's transform: a procedural primitive named in content, or any mesh
// code sets.
class MeshRenderer : public Renderer {
public:
    PrimitiveType Primitive = PrimitiveType::Box;

    // The primitive's shared mesh unless code set one.
    std::shared_ptr<const Mesh> mesh() const;
    void SetMesh(std::shared_ptr<const Mesh> mesh) { mesh_ = std::move(mesh); }

    Bounds WorldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    void Reflect(Fields& f) override;

private:
    std::shared_ptr<const Mesh> mesh_;
};

} // namespace engine
