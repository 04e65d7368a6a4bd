/*
 * Gives every renderer kind its material handling, its membership in the RenderSystem and its
 * common reflected fields, plus helpers for instance colours and world bounds. Draws read
 * DrawMaterial(), which prefers the private copy, then the shared asset, then the kind's default.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Fields.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// The private copy goes first, since DrawMaterial() would otherwise keep choosing it over the new
// shared material.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    instance_.reset();
    material_ = std::move(material);
}

const std::shared_ptr<Material>& Renderer::material() {
    // DefaultMaterial() is virtual, so a kind that overrides it gets a copy of its own default
    // here.
    if (!instance_)
        instance_ = Material::CopyOf(material_ ? *material_ : DefaultMaterial());
    return instance_;
}

// Passing null drops the private copy, and draws fall back to the shared material.
void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    instance_ = std::move(material);
}

const Material& Renderer::DrawMaterial() const {
    if (instance_)
        return *instance_;
    if (material_)
        return *material_;
    return DefaultMaterial();
}

const Material& Renderer::DefaultMaterial() const {
    static const Material lit(Material::kLit);
    return lit;
}

void Renderer::OnEnable() {
    JoinService<RenderSystem>(*this);
}

void Renderer::OnDisable() {
    LeaveService<RenderSystem>(*this);
}

void Renderer::Reflect(Fields& f) {
    f("Material", material_);
    f("Visible", Visible);
    f("CastShadows", CastShadows);
    f("SortingOrder", SortingOrder);
}

MeshInstance MakeMeshInstance(const glm::mat4& model, const Material& material, const Color& tint) {
    MeshInstance instance;
    instance.model = model;
    const glm::vec4 t = tint.ToVec4();
    if (material.Shader() == ShaderKind::Gradient) {
        instance.colorA = material.GetColor(Material::BottomColor).ToVec4() * t;
        instance.colorB = material.GetColor(Material::TopColor).ToVec4() * t;
    } else {
        instance.colorA = material.GetColor(Material::BaseColor).ToVec4() * t;
        // Emission is left untinted; the tint scales only the base colour.
        instance.colorB = material.GetColor(Material::EmissionColor).ToVec4();
    }
    return instance;
}

// Summing the absolute matrix columns gives the tightest axis-aligned box around the transformed
// box without visiting its eight corners. A cube with half size 1 turned 45 degrees about z gets
// an x extent of 0.707 + 0.707 = 1.414.
Bounds TransformBounds(const Bounds& local, const glm::mat4& model) {
    const glm::vec3 centre = glm::vec3(model * glm::vec4(local.Center(), 1.f));
    const glm::vec3 half = local.Size() * 0.5f;
    glm::vec3 extent(0.f);
    for (int axis = 0; axis < 3; ++axis)
        extent += glm::abs(glm::vec3(model[axis])) * half[axis];
    return {centre - extent, centre + extent};
}

} // namespace engine
