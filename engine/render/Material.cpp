/*
 * Stores a material as a shader name plus colours keyed by small integer ids. A process-wide table
 * turns property names into ids and back, so colour lookups compare integers while content is read
 * and written by name. The shader name is resolved to a ShaderKind when first asked for and again
 * after it changes.
 */
#include "engine/render/Material.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

namespace engine {
namespace {

// The two containers mirror each other: names[ids[n]] is n. Entries are not removed, so an id
// stays valid for the whole run.
struct PropertyTable {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyTable& Properties() {
    // A local static is built on first use, which the constants below need: they call PropertyToId
    // during static initialisation, when a namespace-scope table in another file might not exist
    // yet.
    static PropertyTable table;
    return table;
}

ShaderKind ResolveShader(const std::string& name) {
    if (name == Material::kLit)
        return ShaderKind::Lit;
    if (name == Material::kUnlit)
        return ShaderKind::Unlit;
    if (name == Material::kGradient)
        return ShaderKind::Gradient;
    if (name == Material::kParticles)
        return ShaderKind::Particles;
    if (name == Material::kOutline)
        return ShaderKind::Outline;
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard lock(mutex);
    // The insert succeeds once per name, so many materials sharing one unknown shader log a single
    // warning.
    if (reported.insert(name).second)
        Log::Warning("No shader is named '" + name + "'; the material draws in the missing-shader colour.");
    return ShaderKind::Missing;
}

} // namespace

const int Material::BaseColor = Material::PropertyToId("_BaseColor");
const int Material::EmissionColor = Material::PropertyToId("_EmissionColor");
const int Material::TopColor = Material::PropertyToId("_TopColor");
const int Material::BottomColor = Material::PropertyToId("_BottomColor");

int Material::PropertyToId(const std::string& name) {
    PropertyTable& table = Properties();
    std::lock_guard lock(table.mutex);
    // Looked up first: emplace would build a node (an allocation) on every call, and callers such as the
    // skin setters resolve names every time they apply a colour.
    if (const auto found = table.ids.find(name); found != table.ids.end())
        return found->second;
    // Ids follow the order of first request, so they can differ between runs and must not be
    // saved.
    const int id = static_cast<int>(table.names.size());
    table.ids.emplace(name, id);
    table.names.push_back(name);
    return id;
}

const std::string& Material::PropertyName(int id) {
    PropertyTable& table = Properties();
    std::lock_guard lock(table.mutex);
    static const std::string none;
    return id >= 0 && static_cast<size_t>(id) < table.names.size() ? table.names[static_cast<size_t>(id)]
                                                                   : none;
}

// The pointer leads into entries_, so do not hold it across a call to Set, which may append.
const Color* MaterialColors::Find(int id) const {
    for (const auto& [key, value] : entries_)
        if (key == id)
            return &value;
    return nullptr;
}

void MaterialColors::Set(int id, const Color& value) {
    for (auto& [key, existing] : entries_)
        if (key == id) {
            existing = value;
            return;
        }
    entries_.emplace_back(id, value);
}

std::shared_ptr<Material> Material::CopyOf(const Material& original) {
    auto copy = std::make_shared<Material>(original.shader_);
    copy->colors_ = original.colors_;
    copy->transparent_ = original.transparent_;
    // A material named Rock yields "Rock (Instance)", and copying that copy adds the suffix again.
    copy->SetName(original.Name().empty() ? std::string("Material (Instance)")
                                          : original.Name() + " (Instance)");
    return copy;
}

void Material::SetShaderName(std::string shader) {
    shader_ = std::move(shader);
}

ShaderKind Material::Shader() const {
    // The name is compared here rather than a flag being set in SetShaderName, because Reflect can
    // also write shader_ directly.
    if (resolvedName_ != shader_) {
        resolved_ = ResolveShader(shader_);
        resolvedName_ = shader_;
    }
    return resolved_;
}

Color Material::GetColor(int id) const {
    if (const Color* c = colors_.Find(id))
        return *c;
    // Unset emission is black, so a material does not glow by default; other unset colours are
    // white.
    return id == EmissionColor ? Color::Black() : Color::White();
}

void Material::Reflect(Fields& f) {
    f("Shader", shader_);
    f("Colors", colors_);
    f("Transparent", transparent_);
}

void FieldCodec<MaterialColors>::Load(MaterialColors& field, const nlohmann::json& value,
                                      ContentReader& reader) {
    reader.Expect(value.is_object(), value, "an object of colours by property name");
    // Loading builds a separate set and then replaces the field, so colours absent from the
    // content are dropped rather than merged, and an exception midway leaves the field unchanged.
    MaterialColors loaded;
    for (const auto& [key, item] : value.items()) {
        auto scope = reader.EnterKey(key);
        Color c;
        detail::LoadColor(c, item, reader);
        loaded.Set(Material::PropertyToId(key), c);
    }
    field = std::move(loaded);
}

void FieldCodec<MaterialColors>::Save(const MaterialColors& field, nlohmann::json& out) {
    // Starting from an explicit object makes a material without colours save as {} instead of
    // null, which Load would not accept as an object.
    out = nlohmann::json::object();
    for (const auto& [id, c] : field.Entries())
        detail::SaveColor(c, out[Material::PropertyName(id)]);
}

ENGINE_ASSET(Material);

} // namespace engine
