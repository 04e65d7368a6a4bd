#pragma once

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
template <class... Args> class Callbacks {
public:
    using Function = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Function fn) {
        const Id id = NextId();
        Writable().push_back(Entry{id, std::move(fn)});
        return id;
    }

    // Removes the callback added with that id; an unknown id does nothing.
    void Remove(Id id) {
        if (!entries_)
            return;
        // Ids grow with every add, so the entries are sorted by id.
        const auto at = std::lower_bound(entries_->begin(), entries_->end(), id,
                                         [](const Entry& e, Id wanted) { return e.id < wanted; });
        if (at == entries_->end() || at->id != id)
            return;
        const auto index = at - entries_->begin();
        std::vector<Entry>& entries = Writable();
        entries.erase(entries.begin() + index);
    }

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
    struct Entry {
        Id id;
        Function fn;
    };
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
};

} // namespace engine
