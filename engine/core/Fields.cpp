/*
 * Carries values between JSON content and live C++ objects through lists of named, type-erased
 * fields. A record registers each field's name, address and operation table, and loading, saving
 * and cloning then walk that list and dispatch through the table. The functions in detail do the
 * per-type work: they check a JSON value's shape and range before converting it, or write it back
 * out. Errors go through the ContentReader, whose nested scopes say which field or list element
 * was being read. The only state that outlives a call is the set of former-name warnings already
 * given.
 */
#include "engine/core/Fields.h"

#include "engine/core/ContentReader.h"
#include "engine/core/Errors.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace engine {

using nlohmann::json;

// The scope has to be a named variable: it stays open while the codec runs, so a failure inside is
// reported under this field. A discarded temporary would close before the load began.
void Field::Load(const json& value, ContentReader& reader) const {
    auto scope = reader.EnterField(name);
    ops->load(address, value, reader);
}

void Fields::Add(std::string_view name, void* address, const FieldOps& ops) {
    if (Find(name))
        throw EngineError("The field '" + std::string(name) + "' is reflected twice.");
    if (fields_.empty())
        fields_.reserve(8); // most records have a handful of fields: one allocation for the list
    fields_.push_back(Field{name, address, &ops, {}});
}

// Applies to the last entry of the list, so it must directly follow the registration it renames. A
// field holds one former name, and a second call replaces the first. The name is kept as a view,
// so its text must outlive the list.
Fields& Fields::Alias(std::string_view formerName) {
    if (fields_.empty())
        throw EngineError("Alias('" + std::string(formerName) + "') names no field: add the field first.");
    if (FindNameOrAlias(formerName))
        throw EngineError("The former name '" + std::string(formerName) + "' of '" +
                          std::string(fields_.back().name) + "' is already a field name or alias.");
    fields_.back().alias = formerName;
    return *this;
}

const Field* Fields::Find(std::string_view name) const {
    for (const Field& f : fields_)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Current names are searched through the whole list before any former name, so a field's present
// name takes precedence over another field's old one.
const Field* Fields::FindNameOrAlias(std::string_view name) const {
    if (const Field* found = Find(name))
        return found;
    for (const Field& f : fields_)
        if (!f.alias.empty() && f.alias == name)
            return &f;
    return nullptr;
}

namespace {
// The former names already warned about, by file, object and name: a prefab loaded for every level
// says it once. Forgotten when a World starts, so each run (and each test) hears it again.
std::set<std::string>& WarnedAliases() {
    // Built on first use, so code that runs during static initialisation can reach it whatever the
    // order of the source files.
    static std::set<std::string> warned;
    return warned;
}
ENGINE_ON_LOAD([] { WarnedAliases().clear(); });

void WarnFormerName(const Field& field, ContentReader& reader) {
    // The path is taken before the alias scope opens below, so it names the enclosing object. The
    // newlines keep the parts apart, so different splits of the same text do not collide.
    const std::string key = reader.File() + '\n' + reader.ObjectPath() + '\n' + reader.FieldPath() + '\n' +
                            std::string(field.alias);
    if (!WarnedAliases().insert(key).second)
        return;
    auto scope = reader.EnterField(field.alias);
    reader.Warn("'" + std::string(field.alias) + "' is the former name of the field '" +
                std::string(field.name) + "': write '" + std::string(field.name) +
                "' (the former name stops loading in the next release)");
}
} // namespace

// Works in two passes. The first only checks keys, so an unknown key fails before any field has
// been overwritten. The second loads values, and one rejected there leaves the fields declared
// before it already changed.
void Fields::Load(const json& object, ContentReader& reader,
                  std::initializer_list<std::string_view> ignoredKeys) const {
    reader.Expect(object.is_object(), object, "an object");
    for (const auto& [key, value] : object.items()) {
        if (std::find(ignoredKeys.begin(), ignoredKeys.end(), key) != ignoredKeys.end())
            continue;
        if (const Field* f = FindNameOrAlias(key)) {
            // A name that differs from the key means the match came through the alias. If the
            // object holds the current name as well, there would be two values for one field, so
            // neither is chosen.
            if (f->name != key && object.contains(std::string(f->name))) {
                auto scope = reader.EnterField(key);
                reader.Fail("'" + key + "' is the former name of '" + std::string(f->name) +
                            "', which is given too: keep only '" + std::string(f->name) + "'");
            }
            continue;
        }
        std::string known;
        for (const Field& f : fields_)
            known += (known.empty() ? "" : ", ") + std::string(f.name);
        auto scope = reader.EnterField(key);
        reader.Fail(known.empty() ? "unknown field (this type has no fields)"
                                  : "unknown field (fields: " + known + ")");
    }
    // In declaration order, so a record sees its fields arrive the way it lists them.
    for (const Field& f : fields_) {
        if (auto it = object.find(std::string(f.name)); it != object.end()) {
            f.Load(*it, reader);
        } else if (!f.alias.empty()) {
            if (it = object.find(std::string(f.alias)); it != object.end()) {
                // The warning is filed under the former name, but Load opens its scope with the
                // current name, so a bad value is reported under the name the content should use.
                WarnFormerName(f, reader);
                f.Load(*it, reader);
            }
        }
    }
}

// ASCII ranges are compared directly, so the result does not depend on the locale. "UIScale"
// passes; "uiScale" and "UI_Scale" do not. Emptiness is tested first because front() needs at
// least one character.
bool IsPascalCaseFieldName(std::string_view name) {
    const auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto isAlnum = [&](char c) {
        return isUpper(c) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    };
    return !name.empty() && isUpper(name.front()) && std::all_of(name.begin(), name.end(), isAlnum);
}

json Field::Save() const {
    json out;
    ops->save(address, out);
    return out;
}

json Fields::Save() const {
    json out;
    SaveTo(out);
    return out;
}

// Whatever `out` held is discarded first, so a record with no fields saves as {} and not as null.
// Indexing with a new key creates a null member, which the field's save function then fills in
// place.
void Fields::SaveTo(json& out) const {
    out = json::object();
    for (const Field& f : fields_)
        f.ops->save(f.address, out[std::string(f.name)]);
}

// Called on the original, with the clone's list as the argument. Fields are paired by position and
// only the counts are compared, so both lists must come from the same Reflect. The clone's list is
// const, but the addresses in it are written through.
void Fields::CopyTo(const Fields& clone, const CloneMap& map) const {
    if (clone.fields_.size() != fields_.size())
        throw EngineError("Cannot copy fields between records that reflect different fields.");
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i].ops->copy(fields_[i].address, clone.fields_[i].address, map);
}

namespace detail {
namespace {
// Overwrites the named members of an object form; the keys it allows are the first `count` of `keys`.
void LoadNamed(float* out, const char* const* keys, int count, const json& value, ContentReader& reader) {
    for (const auto& [key, item] : value.items()) {
        int index = -1;
        for (int i = 0; i < count; ++i)
            if (key == keys[i])
                index = i;
        auto scope = reader.EnterField(key);
        // Relies on Fail not returning: with index still -1, the write below would land before the
        // start of `out`.
        if (index < 0)
            reader.Fail("unknown component");
        out[index] = ReadFloat(item, reader);
    }
}

constexpr const char* kAxes[] = {"x", "y", "z", "w"};
constexpr const char* kChannels[] = {"r", "g", "b", "a"};

// The position in `names` is the enumerator's value, so the list must run from 0 without gaps:
// with names A, B, C, the string "C" gives 2. Matching is exact, including case.
int64_t ReadEnumName(const json& value, ContentReader& reader, std::span<const std::string_view> names,
                     const std::string& typeName) {
    if (names.empty())
        reader.Fail("expected an integer, got a string (" + typeName + " has no value names)");
    const std::string name = value.get<std::string>();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int64_t>(i);
    std::string known;
    for (std::string_view n : names)
        known += (known.empty() ? "" : ", ") + std::string(n);
    reader.Fail("'" + name + "' is not a value of " + typeName + " (values: " + known + ")");
}
} // namespace

void LoadBool(bool& out, const json& value, ContentReader& reader) {
    reader.Expect(value.is_boolean(), value, "true or false");
    out = value.get<bool>();
}

// Whole numbers written with a fraction, such as 3.0, are floats to the JSON library and are
// refused.
int64_t ReadSigned(const json& value, ContentReader& reader, int64_t min, int64_t max) {
    reader.Expect(value.is_number_integer(), value, "an integer");
    // Has to come before the signed conversion, which would wrap large values: 9223372036854775808
    // would turn into the lowest int64_t and pass as in range for a 64-bit field.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(max))
        reader.Fail(value.dump() + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) +
                    ")");
    const int64_t v = value.get<int64_t>();
    if (v < min || v > max)
        reader.Fail(value.dump() + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) +
                    ")");
    return v;
}

uint64_t ReadUnsigned(const json& value, ContentReader& reader, uint64_t max) {
    reader.Expect(value.is_number_integer(), value, "an integer");
    // Checked before converting, since -1 read as unsigned becomes 18446744073709551615, which a
    // 64-bit maximum would accept.
    if (!value.is_number_unsigned() && value.get<int64_t>() < 0)
        reader.Fail(value.dump() + " is negative, and this field is unsigned");
    const uint64_t v = value.get<uint64_t>();
    if (v > max)
        reader.Fail(value.dump() + " is too large (at most " + std::to_string(max) + ")");
    return v;
}

double ReadNumber(const json& value, ContentReader& reader) {
    reader.Expect(value.is_number(), value, "a number");
    return value.get<double>();
}

float ReadFloat(const json& value, ContentReader& reader) {
    const double number = ReadNumber(value, reader);
    // Content text cannot write NaN, but a value typed into the inspector can be one.
    if (std::isnan(number))
        reader.Fail("not a number (NaN) cannot be a field's value");
    // Compared as a double, before narrowing, because a double beyond the float range has no
    // defined conversion. Infinity fails here too.
    if (std::abs(number) > std::numeric_limits<float>::max())
        reader.Fail("the number " + value.dump() +
                    " is too large for this field (at most about 3.4e38 "
                    "either way)");
    return static_cast<float>(number);
}

// The shortest decimal that reads back as exactly `value`, so 0.1f is saved as 0.1 and not as the
// double nearest the float. libc++ 13 (the browser build's) has no floating-point to_chars; there the
// correctly rounded text of 1 to 9 digits is tried in turn, and the first that reads back is the same
// number to_chars gives.
static std::string ShortestDecimal(float value) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    // to_chars writes no terminator, so one byte is held back for it.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
#else
    // Nine significant digits are enough to tell any two floats apart, so the loop finds a match
    // for every finite value. 0.1f already stops at one digit, "0.1".
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
#endif
    return buffer;
}

void LoadString(std::string& out, const json& value, ContentReader& reader) {
    reader.Expect(value.is_string(), value, "a string");
    out = value.get<std::string>();
}

// A list must give exactly `count` numbers, while an object may name just some components and the
// rest keep their values: {"y": 5} loaded over (1, 2, 3) gives (1, 5, 3). Keys past `count` are
// unknown, so z is refused for a two-component vector.
void LoadFloats(float* out, int count, const json& value, ContentReader& reader) {
    if (value.is_array()) {
        if (static_cast<int>(value.size()) != count)
            reader.Fail("expected a list of " + std::to_string(count) + " numbers, got " +
                        std::to_string(value.size()));
        for (int i = 0; i < count; ++i) {
            auto scope = reader.EnterIndex(static_cast<size_t>(i));
            out[i] = ReadFloat(value[static_cast<size_t>(i)], reader);
        }
        return;
    }
    reader.Expect(value.is_object(), value, "a list of numbers or an object with x, y, ...");
    LoadNamed(out, kAxes, count, value, reader);
}

// Both forms are read into locals, so a rejected value leaves `out` as it was.
void LoadQuat(glm::quat& out, const json& value, ContentReader& reader) {
    if (value.is_array()) {
        glm::vec3 euler(0.f);
        if (value.size() != 3)
            reader.Fail("expected Euler angles [x, y, z] in degrees, got a list of " +
                        std::to_string(value.size()));
        LoadFloats(&euler[0], 3, value, reader);
        out = Transform::FromEuler(euler);
        return;
    }
    reader.Expect(value.is_object(), value, "Euler angles [x, y, z] or an object with x, y, z, w");
    // LoadNamed accepts partial objects, and a component left out would silently stay 0, so all
    // four are required up front.
    for (const char* axis : kAxes)
        if (!value.contains(axis))
            reader.Fail(std::string("a quaternion needs all of x, y, z and w; '") + axis + "' is missing");
    float q[4] = {0, 0, 0, 0};
    LoadNamed(q, kAxes, 4, value, reader);
    // The constructor takes w first, while q is in x, y, z, w order.
    const glm::quat read(q[3], q[0], q[1], q[2]);
    const float length = glm::length(read);
    // Dividing by a length near zero would give meaningless components, and very large components
    // can overflow the length to infinity. Otherwise the result is scaled to unit length: (0, 0,
    // 0, 2) becomes (0, 0, 0, 1).
    if (!(length > 1e-6f) || !std::isfinite(length))
        reader.Fail("the quaternion has no length");
    out = read / length;
}

void LoadColor(Color& out, const json& value, ContentReader& reader) {
    // Channels left out take these defaults and not the field's previous values, unlike vectors in
    // LoadFloats. {"r": 1} gives (1, 0, 0, 1), and a three-number list is opaque.
    float c[4] = {0, 0, 0, 1};
    if (value.is_array()) {
        if (value.size() != 3 && value.size() != 4)
            reader.Fail("expected [r, g, b] or [r, g, b, a], got a list of " + std::to_string(value.size()));
        LoadFloats(c, static_cast<int>(value.size()), value, reader);
    } else {
        reader.Expect(value.is_object(), value, "a colour {\"r\", \"g\", \"b\", \"a\"}");
        LoadNamed(c, kChannels, 4, value, reader);
    }
    out = Color(c[0], c[1], c[2], c[3]);
}

// Returns the value's bits as unsigned whatever the underlying type. Names are looked up by
// position; integers are checked against the type's range and then, if the enumeration has names,
// against their number. Without names, any integer in range is accepted.
uint64_t ReadEnum(const json& value, ContentReader& reader, std::span<const std::string_view> names,
                  const std::type_info& type, bool isSigned, int64_t min, uint64_t max) {
    if (value.is_string())
        return static_cast<uint64_t>(ReadEnumName(value, reader, names, DemangledTypeName(type)));
    // A negative value keeps its bits, so it is never below the number of names.
    const uint64_t bits =
        isSigned ? static_cast<uint64_t>(ReadSigned(value, reader, min, static_cast<int64_t>(max)))
                 : ReadUnsigned(value, reader, max);
    if (!names.empty() && bits >= names.size())
        reader.Fail("value " + value.dump() + " is not one of the " + std::to_string(names.size()) +
                    " values of " + DemangledTypeName(type));
    return bits;
}

void SaveBool(bool value, json& out) {
    out = value;
}
void SaveSigned(int64_t value, json& out) {
    out = value;
}
void SaveUnsigned(uint64_t value, json& out) {
    out = value;
}
void SaveDouble(double value, json& out) {
    out = value;
}

void SaveFloat(float value, json& out) {
    if (!std::isfinite(value)) {
        out = value; // nlohmann writes null; loading it back then fails loudly instead of guessing
        return;
    }
    // Goes through text because widening 0.1f directly would store 0.10000000149011612. The double
    // parsed from "0.1" narrows back to the same float on load.
    out = std::strtod(ShortestDecimal(value).c_str(), nullptr);
}

void SaveString(const std::string& value, json& out) {
    out = value;
}

void SaveFloats(const float* values, int count, json& out) {
    MakeList(out, static_cast<size_t>(count));
    // Each reference from AppendElement is used up before the next append, so no reference into
    // the list is held while it grows.
    for (int i = 0; i < count; ++i)
        SaveFloat(values[i], AppendElement(out));
}

void SaveQuat(const glm::quat& q, json& out) {
    // Writes the three-angle list that LoadQuat reads; the x, y, z, w form is accepted on load but
    // not produced here.
    const glm::vec3 euler = Transform::EulerAnglesOf(q);
    SaveFloats(&euler[0], 3, out);
}

void SaveColor(const Color& c, json& out) {
    MakeObject(out);
    SaveFloat(c.r, out["r"]);
    SaveFloat(c.g, out["g"]);
    SaveFloat(c.b, out["b"]);
    SaveFloat(c.a, out["a"]);
}

void SaveReference(const Object* target, json& out) {
    out = ReferenceToJson(target);
}

size_t ListSize(const json& value, ContentReader& reader) {
    reader.Expect(value.is_array(), value, "a list");
    return value.size();
}

// Does no bounds check, so `index` must be below what ListSize returned for the same list.
const json& ListElement(const json& list, size_t index) {
    return list[index];
}

// `context` is handed to `visit` untouched, which lets a plain function pointer carry the caller's
// state. No field scope is opened here for the member being visited.
void ForEachMember(const json& value, ContentReader& reader, void* context, MemberVisitor visit) {
    reader.Expect(value.is_object(), value, "an object");
    for (const auto& [key, item] : value.items())
        visit(context, key, item, reader);
}

void MakeList(json& out, size_t count) {
    // Assigning an empty array first makes a list without elements save as [] and not as null.
    out = json::array();
    out.get_ref<json::array_t&>().reserve(count);
}

json& AppendElement(json& list) {
    return list.emplace_back();
}

void MakeObject(json& out) {
    out = json::object();
}

// A new key starts out as null. A key already present gives back its existing member, so saving to
// it again replaces the earlier value.
json& AddMember(json& object, const std::string& key) {
    return object[key];
}

} // namespace detail

// Explicit instantiations, which emit the tables for these types in this object file. A program
// may contain only one such definition per type, so the same line must not be repeated in another
// source file.
template const FieldOps& FieldOpsFor<bool>();
template const FieldOps& FieldOpsFor<int>();
template const FieldOps& FieldOpsFor<float>();
template const FieldOps& FieldOpsFor<std::string>();
template const FieldOps& FieldOpsFor<glm::vec2>();
template const FieldOps& FieldOpsFor<glm::vec3>();
template const FieldOps& FieldOpsFor<glm::quat>();
template const FieldOps& FieldOpsFor<Color>();

} // namespace engine
