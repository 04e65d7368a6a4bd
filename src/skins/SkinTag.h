#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace arcade {

// A name shared by designers and code for one value of a skin. Tags are identified by the hash of their
// name alone: ids are stored in content and in saved skins, so the hash must never change.
struct SkinTag {
    enum class SkinTagType : int32_t { Undefined = 0, Color = 1, Gradient = 2, Sprite = 3 };

    static constexpr std::string_view NOT_SET_SKIN_TAG_NAME = "NotSet";

    static const SkinTag Button;
    static const SkinTag ButtonText;
    static const SkinTag SliderBackground;
    static const SkinTag SliderFill;
    static const SkinTag Text;
    static const SkinTag GradientBackground;
    static const SkinTag NotSet;
    static const SkinTag NotSetColor;
    static const SkinTag NotSetGradient;
    static const SkinTag NotSetSprite;

    std::string name;
    int32_t id = 0;
    SkinTagType skinTagType = SkinTagType::Undefined;

    // The tag of the empty name, as a record starts before its fields are loaded.
    SkinTag();
    SkinTag(std::string name, SkinTagType skinTagType);

    const std::string& Name() const { return name; }
    int32_t Id() const { return id; }
    // "SliderBackground" gives "Slider Background".
    std::string ToString() const;

    // The untyped test: true only for another SkinTag whose name, id and type all match.
    bool Equals(const std::any& other) const;

    friend bool operator==(const SkinTag& left, const SkinTag& right) { return left.id == right.id; }
    friend bool operator!=(const SkinTag& left, const SkinTag& right) { return left.id != right.id; }

    // The hash over the UTF-16 code units of a UTF-8 name.
    static int32_t ComputeId(std::string_view name);

    void Reflect(engine::Fields& f);
};
ENGINE_ENUM_NAMES(SkinTag::SkinTagType, "Undefined", "Color", "Gradient", "Sprite");

} // namespace arcade

// Content may leave out a tag's id: it is the hash of the name. Saving always writes all three fields.
template <> struct engine::FieldCodec<arcade::SkinTag> {
    static constexpr FieldKind Kind() { return FieldKind::Record; }
    static void Load(arcade::SkinTag& field, const nlohmann::json& value, ContentReader& reader);
    static void Save(const arcade::SkinTag& field, nlohmann::json& out);
    static void Copy(const arcade::SkinTag& from, arcade::SkinTag& to, const CloneMap&) { to = from; }
};

template <> struct std::hash<arcade::SkinTag> {
    size_t operator()(const arcade::SkinTag& tag) const noexcept { return static_cast<size_t>(tag.id); }
};
