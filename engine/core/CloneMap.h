#pragma once

#include "engine/core/Object.h"

#include <type_traits>
#include <unordered_map>

namespace engine {

// Originals to their clones while a tree is cloned: references to something inside the cloned tree
// move to the clone's counterpart, references to anything outside stay as they were.
class CloneMap {
public:
    void Add(const Object& original, Object& clone) { clones_[&original] = &clone; }

    Object* Remap(Object* original) const {
        if (!original)
            return nullptr;
        auto it = clones_.find(original);
        return it == clones_.end() ? original : it->second;
    }
    // The clone of `original`, or nullptr when it is not part of the cloned tree.
    Object* CloneOf(const Object& original) const {
        auto it = clones_.find(&original);
        return it == clones_.end() ? nullptr : it->second;
    }

    template <class T> T* Remap(T* original) const {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(Remap(static_cast<Object*>(original)));
        } else {
            // An interface implemented by an object.
            Object* mapped = Remap(dynamic_cast<Object*>(original));
            return mapped ? dynamic_cast<T*>(mapped) : nullptr;
        }
    }

    size_t Size() const { return clones_.size(); }

private:
    std::unordered_map<const Object*, Object*> clones_;
};

} // namespace engine
