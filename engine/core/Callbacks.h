#pragma once

#include "engine/core/Subscription.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A multicast list of callbacks. Raising calls, in the order they were added, the callbacks the list
// held when the raise began: adding or removing during a raise takes effect from the next raise. The
// entries are shared copy-on-write, so a copy of a list is a snapshot that later changes do not touch;
// a list nothing else holds is changed in place, so N adds cost O(N), not O(N^2) copies.
//
// Subscribe adds a callback for as long as the returned Subscription lives; Add adds one for as long
// as the list lives (the list's owner listening to itself, a do-nothing first entry). A copy of a list
// holds the same callbacks, but a subscription ends only on the list it was made on; moving a list
// takes its subscriptions along.
template <class... Args> class Callbacks {
public:
    using Function = std::function<void(Args...)>;

    Callbacks() = default;
    Callbacks(const Callbacks& other) : entries_(other.entries_) {}
    Callbacks(Callbacks&& other) noexcept
        : entries_(std::move(other.entries_)), anchor_(std::move(other.anchor_)) {
        if (anchor_)
            anchor_->list = this;
    }
    // The list keeps its own subscriptions: those among the copied entries still end here.
    Callbacks& operator=(const Callbacks& other) {
        entries_ = other.entries_;
        return *this;
    }
    // The list's old subscriptions go with its old entries; those of the moved list follow it here.
    Callbacks& operator=(Callbacks&& other) noexcept {
        if (this != &other) {
            entries_ = std::move(other.entries_);
            anchor_ = std::move(other.anchor_);
            if (anchor_)
                anchor_->list = this;
        }
        return *this;
    }
    ~Callbacks() = default;

    void Add(Function fn) { Append(std::move(fn)); }

    Subscription Subscribe(Function fn) {
        const Id id = Append(std::move(fn));
        if (!anchor_)
            anchor_ = std::make_shared<detail::CallbackListAnchor>(
                detail::CallbackListAnchor{this, &Callbacks::HasThunk, &Callbacks::RemoveThunk});
        return Subscription(anchor_, id);
    }

    // Removes every callback; the subscriptions to them end.
    void Clear() { entries_.reset(); }
    size_t Count() const { return entries_ ? entries_->size() : 0; }
    bool Empty() const { return Count() == 0; }

    void Raise(Args... args) const {
        const std::shared_ptr<const std::vector<Entry>> snapshot = entries_;
        if (!snapshot)
            return;
        for (const Entry& e : *snapshot)
            e.fn(args...);
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    using Id = uint64_t;
    struct Entry {
        Id id;
        Function fn;
    };

    Id Append(Function fn) {
        const Id id = NextId();
        Writable().push_back(Entry{id, std::move(fn)});
        return id;
    }
    // Ids grow with every add, so the entries are sorted by id.
    static auto Find(const std::vector<Entry>& entries, Id id) {
        return std::lower_bound(entries.begin(), entries.end(), id,
                                [](const Entry& e, Id wanted) { return e.id < wanted; });
    }
    bool Has(Id id) const {
        if (!entries_)
            return false;
        const auto at = Find(*entries_, id);
        return at != entries_->end() && at->id == id;
    }
    // An unknown id does nothing.
    void Remove(Id id) {
        if (!Has(id))
            return;
        const auto index = Find(*entries_, id) - entries_->begin();
        std::vector<Entry>& entries = Writable();
        entries.erase(entries.begin() + index);
    }
    static bool HasThunk(const void* list, Id id) { return static_cast<const Callbacks*>(list)->Has(id); }
    static void RemoveThunk(void* list, Id id) { static_cast<Callbacks*>(list)->Remove(id); }

    // The entries to change: the list's own vector, changed in place, unless a raise in progress or a
    // copy of the list also holds it, which keep seeing the entries as they were.
    std::vector<Entry>& Writable() {
        if (!entries_)
            entries_ = std::make_shared<std::vector<Entry>>();
        else if (entries_.use_count() > 1)
            entries_ = std::make_shared<std::vector<Entry>>(*entries_);
        return *entries_;
    }
    static Id NextId() {
        static Id next = 1;
        return next++;
    }

    std::shared_ptr<std::vector<Entry>> entries_;
    // Made by the first Subscribe and owned here alone, so the subscriptions see the list go.
    std::shared_ptr<detail::CallbackListAnchor> anchor_;
};

} // namespace engine
