#pragma once

#include "engine/core/Object.h"
#include "engine/core/PropertyValue.h"
#include "engine/core/Ref.h"

#include <string>
#include <variant>

namespace engine {

// The optional fixed argument of a named hook or of an event wired in content; vectors (a touch
// position, a point) travel as a PropertyValue of two to four floats.
using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>, PropertyValue>;

inline bool HasValue(const Value& v) { return !std::holds_alternative<std::monostate>(v); }

} // namespace engine
