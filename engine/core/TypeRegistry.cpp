#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {
std::map<std::string, TypeInfo*>& ByName() {
    static std::map<std::string, TypeInfo*> types;
    return types;
}
} // namespace

void TypeRegistry::Add(TypeInfo& info) { ByName()[info.name] = &info; }

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& types = ByName();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    for (auto& [name, info] : ByName())
        if (info->type == std::type_index(type))
            return info;
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (auto& [name, info] : ByName())
        all.push_back(info);
    return all;
}

} // namespace engine
