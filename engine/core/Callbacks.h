#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// A multicast list of callbacks. Raising calls, in the order they were added, the callbacks the list
// held when the raise began: adding or removing during a raise takes effect from the next raise. The
// entries are shared copy-on-write, so a copy of a list is a snapshot that later changes do not touch.
template <class... Args> class Callbacks {
public:
    using Function = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Function fn) {
        auto next = entries_ ? std::make_shared<std::vector<Entry>>(*entries_) : std::make_shared<std::vector<Entry>>();
        const Id id = NextId();
        next->push_back(Entry{id, std::move(fn)});
        entries_ = std::move(next);
        return id;
    }

    // Removes the callback added with that id; an unknown id does nothing.
    void Remove(Id id) {
        if (!entries_)
            return;
        auto next = std::make_shared<std::vector<Entry>>();
        next->reserve(entries_->size());
        for (const Entry& e : *entries_)
            if (e.id != id)
                next->push_back(e);
        entries_ = std::move(next);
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
    static Id NextId() {
        static Id next = 1;
        return next++;
    }

    std::shared_ptr<const std::vector<Entry>> entries_;
};

} // namespace engine
