#include "engine/core/Routine.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

// A routine never handed to a scheduler (or refused by it) is destroyed here without having run.
Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

} // namespace engine
