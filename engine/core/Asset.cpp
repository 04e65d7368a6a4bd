/*
 * Names an asset by its run-time type's registered name, else by Object's.
 */
#include "engine/core/Asset.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

std::string Asset::TypeName() const {
    const TypeInfo* info = TypeRegistry::Find(typeid(*this));
    return info ? info->name : Object::TypeName();
}

} // namespace engine
