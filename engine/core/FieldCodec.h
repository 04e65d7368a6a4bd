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
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

// The codec's templates only pick the value form of a C++ type; every look at a JSON value is one of
// these functions (Fields.cpp), so that a file that reflects fields never compiles the JSON library.
namespace detail {
// No conversion takes place: 0, 1 and "true" are errors.
void LoadBool(bool& out, const nlohmann::json& value, ContentReader& reader);
// The caller passes the limits of its own field type, so 200 for an int8_t (-128 to 127) is
// reported instead of wrapping to -56 in the cast that follows.
int64_t ReadSigned(const nlohmann::json& value, ContentReader& reader, int64_t min, int64_t max);
uint64_t ReadUnsigned(const nlohmann::json& value, ContentReader& reader, uint64_t max);
// Takes integers as well as decimals, so 3 loads as 3.0. It has no range check of its own;
// ReadFloat adds one for the narrower type.
double ReadNumber(const nlohmann::json& value, ContentReader& reader);
// A number a float can hold: a larger one would silently load as infinity.
float ReadFloat(const nlohmann::json& value, ContentReader& reader);
void LoadString(std::string& out, const nlohmann::json& value, ContentReader& reader);
// [x, y, ...] with exactly `count` numbers, or {"x": .., "y": ..} overwriting the axes it names.
void LoadFloats(float* out, int count, const nlohmann::json& value, ContentReader& reader);
// Euler degrees [x, y, z], or the components {"x", "y", "z", "w"}.
void LoadQuat(glm::quat& out, const nlohmann::json& value, ContentReader& reader);
// {"r", "g", "b", "a"} (a defaults to 1) or [r, g, b] / [r, g, b, a].
void LoadColor(Color& out, const nlohmann::json& value, ContentReader& reader);
// An enumeration's integer, within [min, max] and below the number of `names` when it has names, or
// one of `names`; returned as the bits of the underlying type. `type` names it in errors.
uint64_t ReadEnum(const nlohmann::json& value, ContentReader& reader, std::span<const std::string_view> names,
                  const std::type_info& type, bool isSigned, int64_t min, uint64_t max);

void SaveBool(bool value, nlohmann::json& out);
void SaveSigned(int64_t value, nlohmann::json& out);
void SaveUnsigned(uint64_t value, nlohmann::json& out);
void SaveDouble(double value, nlohmann::json& out);
// The shortest decimal that reads back as the same float, so saved files stay readable.
void SaveFloat(float value, nlohmann::json& out);
void SaveString(const std::string& value, nlohmann::json& out);
void SaveFloats(const float* values, int count, nlohmann::json& out);
void SaveQuat(const glm::quat& q, nlohmann::json& out);
void SaveColor(const Color& c, nlohmann::json& out);
// {"ref": ...}, {"asset": ...} or null, as ReferenceToJson writes it.
void SaveReference(const Object* target, nlohmann::json& out);

// Lists and maps: the containers stay in the templates, the JSON side is here.
// The length of a list; anything else throws ContentError.
size_t ListSize(const nlohmann::json& value, ContentReader& reader);
// `index` must be below ListSize of the same list; the lookup itself does not check it.
const nlohmann::json& ListElement(const nlohmann::json& list, size_t index);
// Calls `visit` with each member of an object, in key order; anything else throws ContentError.
using MemberVisitor = void (*)(void* context, const std::string& key, const nlohmann::json& item,
                               ContentReader& reader);
// The visitor is a plain function pointer, so it cannot capture anything; whatever it has to fill
// travels through `context`.
void ForEachMember(const nlohmann::json& value, ContentReader& reader, void* context, MemberVisitor visit);
// Makes `out` an empty list (room for `count`) or object; the element functions add one null entry
// and return it for the element's codec to fill.
void MakeList(nlohmann::json& out, size_t count);
// The returned reference is meant to be filled before the next append, since a list that outgrows
// its reserved room moves its elements.
nlohmann::json& AppendElement(nlohmann::json& list);
void MakeObject(nlohmann::json& out);
// A key that is already present gives back the existing member instead of a second one.
nlohmann::json& AddMember(nlohmann::json& object, const std::string& key);

// These traits recognise a template by partial specialisation. Only maps keyed by std::string
// match IsStringMap, because the keys become JSON member names; a map with integer keys ends at
// the static_assert in Kind.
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

// A Ref may name an interface that does not derive from Object. For such a T the object is found
// at run time with dynamic_cast, which needs a polymorphic type; for an Object type the conversion
// is settled at compile time and only constness is removed.
template <class T> Object* AsObject(T* target) {
    if constexpr (std::is_base_of_v<Object, T>)
        return const_cast<std::remove_const_t<T>*>(target);
    else
        return target ? dynamic_cast<Object*>(target) : nullptr;
}

// Depends on T so that the static_assert using it fires only when that branch is instantiated; a
// plain `false` could be rejected as soon as the template is parsed.
template <class T> inline constexpr bool kDependentFalse = false;
} // namespace detail

// A struct with `void Reflect(Fields&)` that is not itself an engine object: saved as a JSON object.
template <class T>
concept ReflectedRecord = !std::is_base_of_v<Object, T> && requires(T & t, Fields& f) {
    t.Reflect(f);
};

// Loading, saving and cloning of one C++ field type. A specialisation for a type of its own gives the
// same three functions (and Kind); its Load and Save are best defined in a source file.
template <class T> struct FieldCodec {
    // The order of the tests matters: bool is also an integral type, so it has to come first, and
    // EventBindings is tested before the general record case. The last branch is the one place
    // where an unsupported type stops the build. Load and Save have no such branch and would do
    // nothing for it, so a type added here needs its branch in them too.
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

    // Single values and containers are assigned only once they have been read in full, so an error
    // leaves the field as it was. Vectors, events and records are filled in place, where an error
    // part-way can leave earlier parts already changed.
    static void Load(T& field, const nlohmann::json& value, ContentReader& reader) {
        if constexpr (std::is_same_v<T, bool>) {
            detail::LoadBool(field, value, reader);
        } else if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            // ReadEnum returns raw bits in a uint64_t. The cast to U before the one to T brings a
            // negative value back: -1 travels as 64 set bits and narrows to -1 again.
            field = static_cast<T>(static_cast<U>(
                detail::ReadEnum(value, reader, EnumNamesOf<T>(), typeid(T), std::is_signed_v<U>,
                                 static_cast<int64_t>(std::numeric_limits<U>::min()),
                                 static_cast<uint64_t>(std::numeric_limits<U>::max()))));
        } else if constexpr (std::is_integral_v<T>) {
            // The limits come from T itself, which is why the narrowing cast cannot change the
            // value.
            if constexpr (std::is_signed_v<T>)
                field = static_cast<T>(detail::ReadSigned(value, reader, std::numeric_limits<T>::min(),
                                                          std::numeric_limits<T>::max()));
            else
                field = static_cast<T>(detail::ReadUnsigned(value, reader, std::numeric_limits<T>::max()));
        } else if constexpr (std::is_floating_point_v<T>) {
            // Only float needs the magnitude check; a double takes the number as it was read.
            if constexpr (std::is_same_v<T, float>)
                field = detail::ReadFloat(value, reader);
            else
                field = static_cast<T>(detail::ReadNumber(value, reader));
        } else if constexpr (std::is_same_v<T, std::string>) {
            detail::LoadString(field, value, reader);
        } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                             std::is_same_v<T, glm::vec4>) {
            // Hands the vector over as a run of floats, with length() giving 2, 3 or 4. The
            // present values matter for the object form: {"y": 5} loaded over (1, 2, 3) gives (1,
            // 5, 3).
            detail::LoadFloats(&field[0], T::length(), value, reader);
        } else if constexpr (std::is_same_v<T, glm::quat>) {
            detail::LoadQuat(field, value, reader);
        } else if constexpr (std::is_same_v<T, Color>) {
            detail::LoadColor(field, value, reader);
        } else if constexpr (detail::IsVector<T>::value) {
            using E = typename T::value_type;
            const size_t count = detail::ListSize(value, reader);
            // Elements are collected here and replace the old list as a whole, so loading never
            // appends to or merges with what the field held.
            T loaded;
            loaded.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                // Lives for one iteration, so an error inside the element is reported at this
                // index and the next element starts from the list's own position.
                auto scope = reader.EnterIndex(i);
                // A fresh value each time: a record that omits a key gets that member's default,
                // not something left from the previous element. A local is also needed for
                // std::vector<bool>, whose elements cannot be bound to a bool&.
                E element{};
                FieldCodec<E>::Load(element, detail::ListElement(value, i), reader);
                loaded.push_back(std::move(element));
            }
            field = std::move(loaded);
        } else if constexpr (detail::IsStringMap<T>::value) {
            T loaded;
            // The lambda captures nothing, so that it converts to MemberVisitor; `loaded` goes in
            // as the untyped context and is cast back to T* inside. As with lists, the finished
            // map replaces the old one.
            detail::ForEachMember(
                value, reader, &loaded,
                [](void* map, const std::string& key, const nlohmann::json& item, ContentReader& reader) {
                    using E = typename T::mapped_type;
                    auto scope = reader.EnterKey(key);
                    E element{};
                    FieldCodec<E>::Load(element, item, reader);
                    // The keys of a JSON object are unique and the map starts empty, so emplace
                    // never meets an existing entry.
                    static_cast<T*>(map)->emplace(key, std::move(element));
                });
            field = std::move(loaded);
        } else if constexpr (detail::IsRef<T>::value) {
            using Target = typename detail::IsRef<T>::Target;
            // The query tells the reader which target type is wanted. The result comes back as an
            // Object*, so dynamic_cast is needed to reach a Target that may be an interface; a
            // null result becomes an empty Ref.
            Object* found = reader.ResolveReference(value, RefQuery::For<Target>());
            field = found ? T(dynamic_cast<Target*>(found)) : T();
        } else if constexpr (detail::IsSharedAsset<T>::value) {
            using Target = typename detail::IsSharedAsset<T>::Target;
            // The cast shares ownership with the pointer the reader returned, and gives null when
            // there is no asset or it is not a Target.
            field =
                std::dynamic_pointer_cast<Target>(reader.ResolveSharedAsset(value, RefQuery::For<Target>()));
        } else if constexpr (std::is_base_of_v<EventBindings, T>) {
            field.LoadBindings(value, reader);
        } else if constexpr (ReflectedRecord<T>) {
            // FieldsOf lists the members of this very record, so they are written in place and
            // members absent from the JSON keep their current values.
            FieldsOf(field).Load(value, reader);
        }
    }

    static void Save(const T& field, nlohmann::json& out) {
        if constexpr (std::is_same_v<T, bool>) {
            detail::SaveBool(field, out);
        } else if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            // Enumerations are written as integers even when they have names, although Load takes
            // either form. Changing the number of an enumerator therefore changes the meaning of
            // files already saved.
            if constexpr (std::is_signed_v<U>)
                detail::SaveSigned(static_cast<U>(field), out);
            else
                detail::SaveUnsigned(static_cast<U>(field), out);
        } else if constexpr (std::is_integral_v<T>) {
            if constexpr (std::is_signed_v<T>)
                detail::SaveSigned(field, out);
            else
                detail::SaveUnsigned(field, out);
        } else if constexpr (std::is_same_v<T, double>) {
            // Must come before the general floating-point branch, which narrows to float and would
            // lose digits of a double.
            detail::SaveDouble(field, out);
        } else if constexpr (std::is_floating_point_v<T>) {
            detail::SaveFloat(static_cast<float>(field), out);
        } else if constexpr (std::is_same_v<T, std::string>) {
            detail::SaveString(field, out);
        } else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                             std::is_same_v<T, glm::vec4>) {
            detail::SaveFloats(&field[0], T::length(), out);
        } else if constexpr (std::is_same_v<T, glm::quat>) {
            detail::SaveQuat(field, out);
        } else if constexpr (std::is_same_v<T, Color>) {
            detail::SaveColor(field, out);
        } else if constexpr (detail::IsVector<T>::value) {
            detail::MakeList(out, field.size());
            // Each element is written straight into the entry just appended, before another append
            // can move it.
            for (const auto& element : field)
                FieldCodec<typename T::value_type>::Save(element, detail::AppendElement(out));
        } else if constexpr (detail::IsStringMap<T>::value) {
            detail::MakeObject(out);
            for (const auto& [key, element] : field)
                FieldCodec<typename T::mapped_type>::Save(element, detail::AddMember(out, key));
        } else if constexpr (detail::IsRef<T>::value) {
            // Get returns a pointer to the Ref's own type, while references are written from an
            // Object, hence the conversion.
            detail::SaveReference(detail::AsObject(field.Get()), out);
        } else if constexpr (detail::IsSharedAsset<T>::value) {
            detail::SaveReference(field.get(), out);
        } else if constexpr (std::is_base_of_v<EventBindings, T>) {
            field.SaveBindings(out);
        } else if constexpr (ReflectedRecord<T>) {
            FieldsOf(field).SaveTo(out);
        }
    }

    // Copies a field of an original into the same field of its clone. Containers are rebuilt
    // element by element, because a Ref can sit at any depth and has to pass through `map`; values
    // that cannot hold one are simply assigned.
    static void Copy(const T& from, T& to, const CloneMap& map) {
        if constexpr (detail::IsVector<T>::value) {
            using E = typename T::value_type;
            // Packed bits hold nothing to remap, so the whole list is assigned at once.
            if constexpr (std::is_same_v<E, bool>) {
                to = from;
            } else {
                // Built aside and moved in at the end, which also discards whatever the clone's
                // list held by default.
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
            // Plain assignment would leave the clone pointing at the original's target even when
            // that target was cloned along with it. The map decides which object the clone should
            // refer to.
            to = T(map.Remap(from.Get()));
        } else if constexpr (std::is_base_of_v<EventBindings, T>) {
            to.CopyBindingsFrom(from, map);
        } else if constexpr (ReflectedRecord<T>) {
            // Fields are paired by position, so Reflect must list the same fields in the same
            // order for both records.
            FieldsOf(from).CopyTo(FieldsOf(to), map);
        } else {
            // Shared assets end up here too: the clone holds the same asset as the original, not a
            // copy of it.
            to = from;
        }
    }
};

// One to four floats (PropertyValue.cpp).
template <> struct FieldCodec<PropertyValue> {
    // Reported as the widest form, although the value may hold fewer than four floats.
    static constexpr FieldKind Kind() { return FieldKind::Vector4; }
    static void Load(PropertyValue& field, const nlohmann::json& value, ContentReader& reader);
    static void Save(const PropertyValue& field, nlohmann::json& out);
    // Only floats are held, so there is nothing to remap.
    static void Copy(const PropertyValue& from, PropertyValue& to, const CloneMap&) { to = from; }
};

namespace detail {
// The record a field type holds: itself, or the element of a list or map (at any depth); void for none.
template <class T> struct RecordOf { using Type = void; };
template <ReflectedRecord T> struct RecordOf<T> { using Type = T; };
template <class T, class A> struct RecordOf<std::vector<T, A>> : RecordOf<T> {};
template <class T, class C, class A> struct RecordOf<std::map<std::string, T, C, A>> : RecordOf<T> {};
} // namespace detail

template <class T> const FieldOps& FieldOpsFor() {
    static_assert(!std::is_const_v<T>, "A reflected field must be writable.");
    using Record = typename detail::RecordOf<T>::Type;
    static const FieldOps ops{
        FieldCodec<T>::Kind(),
        [](void* field, const nlohmann::json& value, ContentReader& reader) {
            FieldCodec<T>::Load(*static_cast<T*>(field), value, reader);
        },
        [](const void* field, nlohmann::json& out) {
            FieldCodec<T>::Save(*static_cast<const T*>(field), out);
        },
        [](const void* from, void* to, const CloneMap& map) {
            FieldCodec<T>::Copy(*static_cast<const T*>(from), *static_cast<T*>(to), map);
        },
        [] {
            if constexpr (std::is_void_v<Record>)
                return static_cast<decltype(FieldOps::visitRecordFields)>(nullptr);
            else
                return +[](void (*visit)(const Fields&, void*), void* context) {
                    Record record{};
                    visit(FieldsOf(record), context);
                };
        }(),
        [] {
            if constexpr (std::is_enum_v<T>)
                return +[] { return EnumNamesOf<T>(); };
            else
                return static_cast<decltype(FieldOps::enumNames)>(nullptr);
        }(),
    };
    return ops;
}

// The field types nearly every record has: their tables are made once, in Fields.cpp.
extern template const FieldOps& FieldOpsFor<bool>();
// These declarations keep each including file from instantiating its own copy of the table. Each
// one needs a matching definition in Fields.cpp, or the program does not link.
extern template const FieldOps& FieldOpsFor<int>();
extern template const FieldOps& FieldOpsFor<float>();
extern template const FieldOps& FieldOpsFor<std::string>();
extern template const FieldOps& FieldOpsFor<glm::vec2>();
extern template const FieldOps& FieldOpsFor<glm::vec3>();
extern template const FieldOps& FieldOpsFor<glm::quat>();
extern template const FieldOps& FieldOpsFor<Color>();

} // namespace engine
