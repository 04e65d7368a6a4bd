#pragma once

#include "engine/core/Callbacks.h"
#include "engine/core/EventBindings.h"

#include <concepts>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
template <class R>
concept RefLike = requires(const R& r) {
    { r.Get() } -> std::convertible_to<const Object*>;
};

template <class A> Value ToEventValue(const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return a;
    else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>)
        return static_cast<int>(a);
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<float>(a);
    else if constexpr (std::is_convertible_v<const D&, std::string>)
        return std::string(a);
    else if constexpr (std::is_same_v<D, PropertyValue>)
        return a;
    else if constexpr (std::is_same_v<D, glm::vec2>)
        return PropertyValue{a.x, a.y};
    else if constexpr (std::is_same_v<D, glm::vec3>)
        return PropertyValue{a.x, a.y, a.z};
    else if constexpr (std::is_same_v<D, glm::vec4>)
        return PropertyValue{a.x, a.y, a.z, a.w};
    else if constexpr (std::is_pointer_v<D> &&
                       std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>)
        return Ref<Object>(const_cast<Object*>(static_cast<const Object*>(a)));
    else if constexpr (std::is_base_of_v<Object, D>)
        return Ref<Object>(const_cast<Object*>(static_cast<const Object*>(&a)));
    else if constexpr (RefLike<D>)
        return Ref<Object>(const_cast<Object*>(static_cast<const Object*>(a.Get())));
    else
        return Value{};
}
} // namespace detail

// An event designers wire in content and code listens to. Raising it runs the content entries first,
// in order, then the callbacks code added (with the Callbacks snapshot rules). A content entry without
// a fixed argument receives the raised argument when the event has exactly one that a Value can hold.
// Cloning copies the content entries, not the code callbacks.
template <class... Args> class Event : public EventBindings {
public:
    using Function = typename Callbacks<Args...>::Function;

    // A callback for the event's whole life; Subscribe, one for the life of the returned handle.
    void Add(Function fn) { callbacks_.Add(std::move(fn)); }
    Subscription Subscribe(Function fn) { return callbacks_.Subscribe(std::move(fn)); }
    Callbacks<Args...>& Listeners() { return callbacks_; }
    const Callbacks<Args...>& Listeners() const { return callbacks_; }

    void Invoke(Args... args) const {
        if constexpr (sizeof...(Args) == 1)
            InvokeBindings(detail::ToEventValue(args...));
        else
            InvokeBindings(Value{});
        callbacks_.Raise(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    Callbacks<Args...> callbacks_;
};

} // namespace engine
