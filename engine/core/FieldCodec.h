#pragma once

#include "engine/core/Asset.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Color.h"
#include "engine/core/ContentReader.h"
#include "engine/core/EnumNames.h"
#include "engine/core/EventBindings.h"
#include "engine/core/Fields.h"
#include "engine/core/PropertyValue.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {
// The value forms of content, shared by every field type that uses them (Fields.cpp).
void LoadBool(bool& out, const nlohmann::json& value, ContentReader& reader);
int64_t ReadSigned(const nlohmann::json& value, ContentReader& reader, int64_t min, int64_t max);
uint64_t ReadUnsigned(const nlohmann::json& value, ContentReader& reader, uint64_t max);
double ReadNumber(const nlohmann::json& value, ContentReader& reader);
// The shortest decimal that reads back as the same float, so saved files stay readable.
nlohmann::json FloatToJson(float value);
void LoadString(std::string& out, const nlohmann::json& value, ContentReader& reader);
// [x, y, ...] with exactly `count` numbers, or {"x": .., "y": ..} overwriting the axes it names.
void LoadFloats(float* out, int count, const nlohmann::json& value, ContentReader& reader);
nlohmann::json FloatsToJson(const float* values, int count);
// Euler degrees [x, y, z], or the components {"x", "y", "z", "w"}.
void LoadQuat(glm::quat& out, const nlohmann::json& value, ContentReader& reader);
nlohmann::json SaveQuat(const glm::quat& q);
// {"r", "g", "b", "a"} (a defaults to 1) or [r, g, b] / [r, g, b, a].
void LoadColor(Color& out, const nlohmann::json& value, ContentReader& reader);
nlohmann::json SaveColor(const Color& c);
// An integer, or one of `names` when the enumeration registered them.
int64_t ReadEnum(const nlohmann::json& value, ContentReader& reader, std::span<const std::string_view> names,
                 const std::string& typeName);

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsSharedAsset : std::false_type {};
template <class T>
requires std::is_base_of_v<Asset, T>
struct IsSharedAsset<std::shared_ptr<T>> : std::true_type {
    using Target = T;
};

template <class T> Object* AsObject(T* target) {
    if constexpr (std::is_base_of_v<Object, T>)
        return const_cast<std::remove_const_t<T>*>(target);
    else
        return target ? dynamic_cast<Object*>(target) : nullptr;
}

template <class T> inline constexpr bool kDependentFalse = false;
} // namespace detail

// A struct with `void Reflect(Fields&)` that is not itself an engine object: saved as a JSON object.
template <class T>
concept ReflectedRecord = !std::is_base_of_v<Object, T> && requires(T & t, Fields& f) {
    t.Reflect(f);
};

// Loading, saving and cloning of one C++ field type.
template <class T> struct FieldCodec {
    static constexpr FieldKind Kind() {
        if constexpr (std::is_same_v<T, bool>)
            return FieldKind::Bool;
        else if constexpr (std::is_enum_v<T>)
            return FieldKind::Enum;
        else if constexpr (std::is_integral_v<T>)
            return FieldKind::Integer;
        else if constexpr (std::is_floating_point_v<T>)
            return FieldKind::Float;
        else if constexpr (std::is_same_v<T, std::string>)
            return FieldKind::String;
        else if constexpr (std::is_same_v<T, glm::vec2>)
            return FieldKind::Vector2;
        else if constexpr (std::is_same_v<T, glm::vec3>)
            return FieldKind::Vector3;
        else if constexpr (std::is_same_v<T, glm::vec4>)
            return FieldKind::Vector4;
        else if constexpr (std::is_same_v<T, glm::quat>)
            return FieldKind::Quaternion;
        else if constexpr (std::is_same_v<T, Color>)
            return FieldKind::Color;
        else if constexpr (detail::IsVector<T>::value)
            return FieldKind::List;
        else if constexpr (detail::IsStringMap<T>::value)
            return FieldKind::Map;
        else if constexpr (detail::IsRef<T>::value || detail::IsSharedAsset<T>::value)
            return FieldKind::Reference;
        else if constexpr (std::is_base_of_v<EventBindings, T>)
            return FieldKind::Event;
        else if constexpr (ReflectedRecord<T>)
            return FieldKind::Record;
        else
            static_assert(
                detail::kDependentFalse<T>,
                "This type cannot be a reflected field: give it a `void Reflect(engine::Fields&)`.");
    }

    static void Load(T& field, const nlohmann::json& value, ContentReader& reader) {
        if constexpr (std::is_same_v<T, bool>) {
            detail::LoadBool(field, value, reader);
        } else if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            const auto names = EnumNamesOf<T>();
            if (!value.is_string()) {
                if constexpr (std::is_signed_v<U>)
                    field = static_cast<T>(detail::ReadSigned(value, reader, std::numeric_limits<U>::min(),
                                                              std::numeric_limits<U>::max()));
                else
                    field =
                        static_cast<T>(detail::ReadUnsigned(value, reader, std::numeric_limits<U>::max()));
                if (!names.empty() && static_cast<uint64_t>(field) >= names.size())
                    reader.Fail("value " + value.dump() + " is not one of the " +
                                std::to_string(names.size()) + " values of " + DemangledTypeName(typeid(T)));
            } else {
                field = static_cast<T>(detail::ReadEnum(value, reader, names, DemangledTypeName(typeid(T))));
            }
        } else if constexpr (std::is_integral_v<T>) {
            if constexpr (std::is_signed_v<T>)
                field = static_cast<T>(detail::ReadSigned(value, reader, std::numeric_limits<T>::min(),
                                                          std::numeric_limits<T>::max()));
            else
                field = static_cast<T>(detail::ReadUnsigned(value, reader, std::numeric_limits<T>::max()));
        } else if constexpr (std::is_floating_point_v<T>) {
            field = static_cast<T>(detail::ReadNumber(value, reader));
        } else if constexpr (std::is_same_v<T, std::string>) {
            detail::LoadString(field, value, reader);
        } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                             std::is_same_v<T, glm::vec4>) {
            detail::LoadFloats(&field[0], T::length(), value, reader);
        } else if constexpr (std::is_same_v<T, glm::quat>) {
            detail::LoadQuat(field, value, reader);
        } else if constexpr (std::is_same_v<T, Color>) {
            detail::LoadColor(field, value, reader);
        } else if constexpr (detail::IsVector<T>::value) {
            using E = typename T::value_type;
            reader.Expect(value.is_array(), value, "a list");
            T loaded;
            loaded.reserve(value.size());
            for (size_t i = 0; i < value.size(); ++i) {
                auto scope = reader.EnterIndex(i);
                E element{};
                FieldCodec<E>::Load(element, value[i], reader);
                loaded.push_back(std::move(element));
            }
            field = std::move(loaded);
        } else if constexpr (detail::IsStringMap<T>::value) {
            using E = typename T::mapped_type;
            reader.Expect(value.is_object(), value, "an object");
            T loaded;
            for (const auto& [key, item] : value.items()) {
                auto scope = reader.EnterKey(key);
                E element{};
                FieldCodec<E>::Load(element, item, reader);
                loaded.emplace(key, std::move(element));
            }
            field = std::move(loaded);
        } else if constexpr (detail::IsRef<T>::value) {
            using Target = typename detail::IsRef<T>::Target;
            Object* found = reader.ResolveReference(value, RefQuery::For<Target>());
            field = found ? T(dynamic_cast<Target*>(found)) : T();
        } else if constexpr (detail::IsSharedAsset<T>::value) {
            using Target = typename detail::IsSharedAsset<T>::Target;
            field =
                std::dynamic_pointer_cast<Target>(reader.ResolveSharedAsset(value, RefQuery::For<Target>()));
        } else if constexpr (std::is_base_of_v<EventBindings, T>) {
            field.LoadBindings(value, reader);
        } else if constexpr (ReflectedRecord<T>) {
            FieldsOf(field).Load(value, reader);
        }
    }

    static nlohmann::json Save(const T& field) {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                      std::is_same_v<T, double>) {
            return field;
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<std::underlying_type_t<T>>(field);
        } else if constexpr (std::is_integral_v<T>) {
            return field;
        } else if constexpr (std::is_floating_point_v<T>) {
            return detail::FloatToJson(static_cast<float>(field));
        } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                             std::is_same_v<T, glm::vec4>) {
            return detail::FloatsToJson(&field[0], T::length());
        } else if constexpr (std::is_same_v<T, glm::quat>) {
            return detail::SaveQuat(field);
        } else if constexpr (std::is_same_v<T, Color>) {
            return detail::SaveColor(field);
        } else if constexpr (detail::IsVector<T>::value) {
            nlohmann::json out = nlohmann::json::array();
            for (const auto& element : field)
                out.push_back(FieldCodec<typename T::value_type>::Save(element));
            return out;
        } else if constexpr (detail::IsStringMap<T>::value) {
            nlohmann::json out = nlohmann::json::object();
            for (const auto& [key, element] : field)
                out[key] = FieldCodec<typename T::mapped_type>::Save(element);
            return out;
        } else if constexpr (detail::IsRef<T>::value) {
            return ReferenceToJson(detail::AsObject(field.Get()));
        } else if constexpr (detail::IsSharedAsset<T>::value) {
            return ReferenceToJson(field.get());
        } else if constexpr (std::is_base_of_v<EventBindings, T>) {
            return field.SaveBindings();
        } else if constexpr (ReflectedRecord<T>) {
            return FieldsOf(field).Save();
        }
    }

    static void Copy(const T& from, T& to, const CloneMap& map) {
        if constexpr (detail::IsVector<T>::value) {
            using E = typename T::value_type;
            if constexpr (std::is_same_v<E, bool>) {
                to = from;
            } else {
                T copied;
                copied.reserve(from.size());
                for (const E& element : from) {
                    E clone{};
                    FieldCodec<E>::Copy(element, clone, map);
                    copied.push_back(std::move(clone));
                }
                to = std::move(copied);
            }
        } else if constexpr (detail::IsStringMap<T>::value) {
            using E = typename T::mapped_type;
            T copied;
            for (const auto& [key, element] : from) {
                E clone{};
                FieldCodec<E>::Copy(element, clone, map);
                copied.emplace(key, std::move(clone));
            }
            to = std::move(copied);
        } else if constexpr (detail::IsRef<T>::value) {
            to = T(map.Remap(from.Get()));
        } else if constexpr (std::is_base_of_v<EventBindings, T>) {
            to.CopyBindingsFrom(from, map);
        } else if constexpr (ReflectedRecord<T>) {
            FieldsOf(from).CopyTo(FieldsOf(to), map);
        } else {
            to = from;
        }
    }
};

// One to four floats (PropertyValue.cpp).
template <> struct FieldCodec<PropertyValue> {
    static constexpr FieldKind Kind() { return FieldKind::Vector4; }
    static void Load(PropertyValue& field, const nlohmann::json& value, ContentReader& reader);
    static nlohmann::json Save(const PropertyValue& field);
    static void Copy(const PropertyValue& from, PropertyValue& to, const CloneMap&) { to = from; }
};

template <class T> const FieldOps& FieldOpsFor() {
    static_assert(!std::is_const_v<T>, "A reflected field must be writable.");
    static const FieldOps ops{
        FieldCodec<T>::Kind(),
        [](void* field, const nlohmann::json& value, ContentReader& reader) {
            FieldCodec<T>::Load(*static_cast<T*>(field), value, reader);
        },
        [](const void* field) { return FieldCodec<T>::Save(*static_cast<const T*>(field)); },
        [](const void* from, void* to, const CloneMap& map) {
            FieldCodec<T>::Copy(*static_cast<const T*>(from), *static_cast<T*>(to), map);
        },
    };
    return ops;
}

} // namespace engine
