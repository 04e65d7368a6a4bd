#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Value.h"
#include "src/ArcadeNamespace.h"

#include <vector>

namespace arcade {

class GenericExtensions {
public:
    static constexpr const char* kInvokeStaticConstructorMessage =
        "There is some kind of problem. Not a problem to call base class static constructor though. Weird.";

    // C++ has no static constructors to run on demand: always throws NotImplementedError.
    template <class T>
    [[noreturn]] static void InvokeStaticConstructor(const T& object, const std::vector<Value>& parameters) {
        throw NotImplementedError(kInvokeStaticConstructorMessage);
    }
};

} // namespace arcade
