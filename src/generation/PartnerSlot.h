#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"

#include <memory>
#include <string_view>
#include <type_traits>

namespace arcade {

// How a value travels between the generation roles: platform objects by Ref (so a destroyed one reads
// as empty), anything else by value.
template <class T> using GenerationValue = std::conditional_t<std::is_base_of_v<Object, T>, Ref<T>, T>;

namespace detail {
template <class T> struct PartnerSlotOf {
    using type = std::conditional_t<
        std::is_base_of_v<Asset, T>, std::shared_ptr<T>,
        std::conditional_t<std::is_base_of_v<Object, T>, Ref<T>,
                           std::conditional_t<std::is_abstract_v<T>, std::shared_ptr<T>, T>>>;
};
} // namespace detail

// How one role holds a partner role: a shared data asset, a Ref to a component of the scene, or a plain
// object by value (behind a pointer when only its abstract type is known). T must be complete here.
template <class T> using PartnerSlot = typename detail::PartnerSlotOf<T>::type;

namespace detail {
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
} // namespace detail

// The partner a slot holds; an unset slot throws InvalidReferenceError, the engine's error for a
// missing reference, rather than crashing.
template <class Slot> auto& Partner(Slot& slot) {
    using Plain = std::remove_const_t<Slot>;
    if constexpr (engine::detail::IsRef<Plain>::value) {
        return *slot;
    } else if constexpr (detail::IsSharedPtr<Plain>::value) {
        if (!slot)
            throw InvalidReferenceError("A generation role has no partner set.");
        return *slot;
    } else {
        return slot;
    }
}

template <class Slot>
concept ReflectableSlot =
    engine::detail::IsRef<Slot>::value || engine::detail::IsSharedAsset<Slot>::value || ReflectedRecord<Slot>;

// Lists a partner among the persisted fields when content can describe it; a plain partner without
// fields of its own (one the role builds itself) is left out.
template <class Slot>
void ReflectPartner(Fields& fields, std::string_view name, Slot& slot, std::string_view formerName = {}) {
    if constexpr (ReflectableSlot<Slot>) {
        fields(name, slot);
        if (!formerName.empty())
            fields.Alias(formerName);
    }
}

} // namespace arcade
