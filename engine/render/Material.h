#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/FieldCodec.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// The shaders the renderer knows, matched exactly by name.
enum class ShaderKind : uint8_t { Lit, Unlit, Gradient, Particles, Missing, Outline };

// Colour properties by numeric id; content writes them by name ({"_BaseColor": {...}}).
class MaterialColors {
public:
    const Color* Find(int id) const;
    void Set(int id, const Color& value);
    bool Has(int id) const { return Find(id) != nullptr; }
    const std::vector<std::pair<int, Color>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<int, Color>> entries_; // few, so a linear search beats a map
};

// A shader name and its colour properties. Renderers share a material asset until code asks a
// renderer for its own instance (Renderer::material()), which copies it once.
class Material : public Asset {
public:
    static constexpr const char* kLit = "Lit";
    static constexpr const char* kUnlit = "Unlit";
    // Unlit, from _BottomColor at the bottom of the mesh or sprite to _TopColor at its top.
    static constexpr const char* kGradient = "Gradient";
    static constexpr const char* kParticles = "Particles";
    // Unlit, drawn from the inside (front faces culled): a mesh a little larger than the one it sits
    // on shows only as a rim around that one's silhouette.
    static constexpr const char* kOutline = "Outline";

    static const int BaseColor;
    static const int EmissionColor;
    static const int TopColor;
    static const int BottomColor;

    // The same id for the same name, for the life of the process.
    static int PropertyToId(const std::string& name);
    static const std::string& PropertyName(int id);

    Material() = default;
    explicit Material(std::string shader) : shader_(std::move(shader)) {}
    // A copy that shares nothing with `original`.
    static std::shared_ptr<Material> CopyOf(const Material& original);

    const std::string& shaderName() const { return shader_; }
    void SetShaderName(std::string shader);
    // Unknown names draw in the missing-shader colour and are logged once.
    ShaderKind Shader() const;

    bool HasProperty(int id) const { return colors_.Has(id); }
    bool HasProperty(const std::string& name) const { return HasProperty(PropertyToId(name)); }
    // A property the material does not have reads as the shader's default (white; black emission).
    Color GetColor(int id) const;
    Color GetColor(const std::string& name) const { return GetColor(PropertyToId(name)); }
    void SetColor(int id, const Color& value) { colors_.Set(id, value); }
    void SetColor(const std::string& name, const Color& value) { SetColor(PropertyToId(name), value); }
    // _BaseColor.
    Color color() const { return GetColor(BaseColor); }
    void SetColor(const Color& value) { SetColor(BaseColor, value); }

    // Blended and drawn after the opaque geometry.
    bool transparent() const { return transparent_; }
    void SetTransparent(bool transparent) { transparent_ = transparent; }

    const MaterialColors& Colors() const { return colors_; }
    void Reflect(Fields& f) override;

private:
    std::string shader_ = kLit;
    MaterialColors colors_;
    bool transparent_ = false;
    mutable std::string resolvedName_;
    mutable ShaderKind resolved_ = ShaderKind::Lit;
};

template <> struct FieldCodec<MaterialColors> {
    static constexpr FieldKind Kind() { return FieldKind::Map; }
    static void Load(MaterialColors& field, const nlohmann::json& value, ContentReader& reader);
    static void Save(const MaterialColors& field, nlohmann::json& out);
    static void Copy(const MaterialColors& from, MaterialColors& to, const CloneMap&) { to = from; }
};

} // namespace engine
