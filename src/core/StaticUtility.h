#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"
#include "src/ArcadeNamespace.h"

#include <vector>

namespace arcade {

class StaticUtility {
public:
    // The text every static-constructor helper fails with.
    static constexpr const char* kInvokeStaticConstructorMessage =
        "There is some kind of problem. Not a problem to call base class static constructor though. Weird.";

    // C++ has no static constructors to run on demand: always throws NotImplementedError.
    [[noreturn]] static void InvokeStaticConstructor(const TypeInfo& type,
                                                     const std::vector<Value>& parameters);
};

} // namespace arcade
