#pragma once

#include <span>
#include <string_view>
#include <type_traits>

// Gives an enumeration names for content, in the order of its values 0, 1, 2, ...:
//     enum class Hand { Left, Right };
//     ENGINE_ENUM_NAMES(Hand, "Left", "Right");
// Write it in the namespace of the enumeration (after its class, for a nested one): it is found by
// argument-dependent lookup. Content may then write "Right" as well as 1; saving writes the integer.
#define ENGINE_ENUM_NAMES(T, ...)                                                                            \
    [[maybe_unused]] inline std::span<const std::string_view> EngineEnumNames(T) {                           \
        static constexpr std::string_view names[] = {__VA_ARGS__};                                           \
        return names;                                                                                        \
    }

namespace engine {

template <class T>
concept HasEnumNames = std::is_enum_v<T> && requires(T v) {
    { EngineEnumNames(v) } -> std::convertible_to<std::span<const std::string_view>>;
};

// The registered names of T's values, empty when it has none.
template <class T> std::span<const std::string_view> EnumNamesOf() {
    if constexpr (HasEnumNames<T>)
        return EngineEnumNames(T{});
    else
        return {};
}

} // namespace engine
