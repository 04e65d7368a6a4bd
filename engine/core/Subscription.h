#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

namespace detail {
// What a subscription reaches its callback list through. The list owns it, points it at itself again
// when the list moves, and frees it when the list goes, which its subscriptions see as an expired
// weak pointer: a subscription never holds a pointer to a list that is gone.
struct CallbackListAnchor {
    void* list = nullptr;
    bool (*has)(const void* list, uint64_t id) = nullptr;
    void (*remove)(void* list, uint64_t id) = nullptr;
};
} // namespace detail

// A callback added to a Callbacks list or an Event for as long as the handle lives: destroying the
// handle, or Reset, removes the callback (with the list's rule: a raise already in progress still
// calls it). Move-only. A handle whose list was destroyed first does nothing when it ends. Like the
// lists it belongs to, it is used on the main thread only.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::CallbackListAnchor> anchor, uint64_t id)
        : anchor_(std::move(anchor)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : anchor_(std::move(other.anchor_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            anchor_ = std::move(other.anchor_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Removes the callback now; ending an ended or empty subscription does nothing.
    void Reset() {
        if (id_ != 0)
            if (const std::shared_ptr<detail::CallbackListAnchor> anchor = anchor_.lock())
                anchor->remove(anchor->list, id_);
        anchor_.reset();
        id_ = 0;
    }

    // The callback is still on a list that still exists (a list's Clear also ends it).
    bool Active() const {
        if (id_ == 0)
            return false;
        const std::shared_ptr<detail::CallbackListAnchor> anchor = anchor_.lock();
        return anchor && anchor->has(anchor->list, id_);
    }
    explicit operator bool() const { return Active(); }

private:
    std::weak_ptr<detail::CallbackListAnchor> anchor_;
    uint64_t id_ = 0;
};

} // namespace engine
