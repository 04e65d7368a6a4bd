#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

// "engine::Transform" for typeid(Transform); the namespace is kept so the name is unambiguous.
std::string DemangledTypeName(const std::type_info& type);
std::string DemangledTypeName(const std::type_index& type);

} // namespace engine
