#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/core/Value.h"

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Asset;

// An operation callable by name: named hooks and events wired in content go through these.
using Operation = std::function<void(Object& self, const Value& arg)>;

// Bits of the frame and contact handlers a component type overrides; the frame loop only visits
// components whose type has the bit of the phase.
enum HandlerBits : uint32_t {
    kHandlesFirstFrame = 1u << 0,
    kHandlesUpdate = 1u << 1,
    kHandlesLateUpdate = 1u << 2,
    kHandlesPhysicsStep = 1u << 3,
    kHandlesApplicationQuit = 1u << 4,
    kHandlesContacts = 1u << 5,
    kHandlesAll = ~0u,
};

enum class TypeKind { Component, Asset, Other };

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    TypeKind kind = TypeKind::Other;
    uint32_t handlers = kHandlesAll;
    // Makes a default-constructed instance; empty for abstract types.
    std::function<std::unique_ptr<Object>()> create;
    std::unordered_map<std::string, Operation> operations;

    const Operation* FindOperation(const std::string& op) const {
        auto it = operations.find(op);
        return it == operations.end() ? nullptr : &it->second;
    }
};

// Converts the fixed argument of a hook or content event to an operation's parameter type.
template <class A> A ValueAs(const Value& v) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&v))
            return *b;
        if (auto* i = std::get_if<int>(&v))
            return *i != 0;
    } else if constexpr (std::is_enum_v<D>) {
        if (auto* i = std::get_if<int>(&v))
            return static_cast<D>(*i);
        // Content may name the member, as it may for an enumeration field.
        if (auto* s = std::get_if<std::string>(&v)) {
            const auto names = EnumNamesOf<D>();
            for (size_t k = 0; k < names.size(); ++k)
                if (names[k] == *s)
                    return static_cast<D>(k);
        }
    } else if constexpr (std::is_integral_v<D>) {
        if (auto* i = std::get_if<int>(&v))
            return static_cast<D>(*i);
        if (auto* b = std::get_if<bool>(&v))
            return static_cast<D>(*b);
    } else if constexpr (std::is_floating_point_v<D>) {
        if (auto* f = std::get_if<float>(&v))
            return static_cast<D>(*f);
        if (auto* i = std::get_if<int>(&v))
            return static_cast<D>(*i);
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&v))
            return *s;
    } else if constexpr (std::is_same_v<D, PropertyValue>) {
        if (auto* p = std::get_if<PropertyValue>(&v))
            return *p;
    } else if constexpr (std::is_same_v<D, glm::vec2> || std::is_same_v<D, glm::vec3> ||
                         std::is_same_v<D, glm::vec4>) {
        // Only a vector of the same size: reading a point as a plane position would drop an axis.
        if (auto* p = std::get_if<PropertyValue>(&v); p && p->count == D::length()) {
            D out;
            for (int i = 0; i < D::length(); ++i)
                out[i] = p->v[static_cast<size_t>(i)];
            return out;
        }
    } else if constexpr (std::is_pointer_v<D>) {
        if (auto* r = std::get_if<Ref<Object>>(&v))
            return dynamic_cast<D>(r->Get());
        if (std::holds_alternative<std::monostate>(v))
            return nullptr;
    } else {
        // Ref<U>
        if (auto* r = std::get_if<Ref<Object>>(&v))
            return D(dynamic_cast<typename std::pointer_traits<decltype(D().Get())>::element_type*>(r->Get()));
        if (std::holds_alternative<std::monostate>(v))
            return D();
    }
    throw InvalidCastError("The argument cannot be converted to the operation's parameter type.");
}

// Filled by a type's optional `static void Operations(OperationTable<T>&)`.
template <class T> class OperationTable {
public:
    explicit OperationTable(std::unordered_map<std::string, Operation>& ops) : ops_(ops) {}

    void Add(const std::string& name, void (T::*fn)()) {
        ops_[name] = [fn](Object& self, const Value&) { (static_cast<T&>(self).*fn)(); };
    }
    template <class A> void Add(const std::string& name, void (T::*fn)(A)) {
        ops_[name] = [fn](Object& self, const Value& arg) { (static_cast<T&>(self).*fn)(ValueAs<A>(arg)); };
    }
    void Add(const std::string& name, std::function<void(T&, const Value&)> fn) {
        ops_[name] = [fn = std::move(fn)](Object& self, const Value& arg) { fn(static_cast<T&>(self), arg); };
    }

private:
    std::unordered_map<std::string, Operation>& ops_;
};

template <class T> uint32_t HandlerBitsOf();                // defined in Component.h

// Every type known by name to content: components and data assets.
class TypeRegistry {
public:
    static const TypeInfo* Find(const std::string& name);
    // The registered type with that C++ type; nullptr for unregistered ones.
    static const TypeInfo* Find(const std::type_info& type);
    static std::vector<const TypeInfo*> All();

    // The type's info, built on first use; registered types also get their content name.
    template <class T> static TypeInfo& Of() {
        static TypeInfo& info = Build<T>();
        return info;
    }

    // False when another type has the name already: the first keeps it, and CheckRegistrations refuses
    // to start. (Registration runs before main, where nothing can report an error yet.)
    template <class T> static bool Register(const std::string& name) { return Add(Of<T>(), name); }
    // Throws EngineError naming every content name that two types were registered under.
    static void CheckRegistrations();

private:
    static bool Add(TypeInfo& info, const std::string& name);

    template <class T> static TypeInfo& Build() {
        auto* info = new TypeInfo(); // lives for the whole process, like the type itself
        info->type = typeid(T);
        info->name = DemangledTypeName(typeid(T));
        if constexpr (std::is_base_of_v<Component, T>) {
            info->kind = TypeKind::Component;
            info->handlers = HandlerBitsOf<T>();
        } else if constexpr (std::is_base_of_v<Asset, T>) {
            info->kind = TypeKind::Asset;
        }
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->create = [] { return std::unique_ptr<Object>(new T()); };
        if constexpr (requires(OperationTable<T>& t) { T::Operations(t); }) {
            OperationTable<T> table(info->operations);
            T::Operations(table);
        }
        return *info;
    }
};

} // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

// Registers a component or data-asset type under its content name. Use once, in the type's .cpp file.
#define ENGINE_COMPONENT(T)                                                                                \
    [[maybe_unused]] static const bool ENGINE_CONCAT(engineRegistered_, __LINE__) =                          \
        ::engine::TypeRegistry::Register<T>(#T)
#define ENGINE_ASSET(T) ENGINE_COMPONENT(T)
