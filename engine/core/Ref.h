#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

// A non-owning reference to an object, a component or an asset. It compares equal to empty once its
// target is destroyed; reading through an empty Ref throws InvalidReferenceError.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const std::shared_ptr<U>& owner) {
        Reset(owner.get());
    }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        life_ = target ? LifeOf(target) : nullptr;
    }

    // The target, or nullptr when empty.
    T* Get() const { return Alive() ? ptr_ : nullptr; }
    T& operator*() const { return *Checked(); }
    T* operator->() const { return Checked(); }
    explicit operator bool() const { return Alive(); }

    // A Ref to U when the target is one, an empty Ref otherwise.
    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.Alive(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    template <class U> friend class Ref;

    static std::shared_ptr<ObjectLife> LifeOf(T* target) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<const Object*>(target)->Life();
        else
            return dynamic_cast<const Object&>(*target).Life(); // interfaces implemented by objects
    }
    bool Alive() const { return life_ && life_->target != nullptr; }
    T* Checked() const {
        if (!Alive())
            throw InvalidReferenceError();
        return ptr_;
    }

    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

} // namespace engine

template <class T> struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.Get()); }
};
