#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// "engine::Transform" for typeid(Transform); the namespace is kept so the name is unambiguous.
std::string DemangledTypeName(const std::type_info& type);

} // namespace engine
