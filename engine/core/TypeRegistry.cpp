/*
 * Keeps the map from content names to type descriptions. Registration runs before main and can
 * only note a name clash, so clashes are collected in a second list and thrown together when
 * CheckRegistrations is called, as the World constructor does.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Errors.h"
#include "engine/core/TypeName.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {
std::map<std::string, TypeInfo*>& ByName() {
    // Built on first use, because static initializers in other source files may register before
    // this file's own statics exist.
    static std::map<std::string, TypeInfo*> types;
    return types;
}

std::vector<std::string>& Duplicates() {
    static std::vector<std::string> duplicates;
    return duplicates;
}
} // namespace

bool TypeRegistry::Add(TypeInfo& info, const std::string& name) {
    auto [it, added] = ByName().emplace(name, &info);
    // Adding the same type again under its name is no clash.
    if (!added && it->second != &info) {
        Duplicates().push_back("'" + name + "' names both " + DemangledTypeName(it->second->type) + " and " +
                               DemangledTypeName(info.type));
        return false;
    }
    info.name = name;
    return true;
}

void TypeRegistry::CheckRegistrations() {
    if (Duplicates().empty())
        return;
    std::string list;
    for (const std::string& duplicate : Duplicates())
        list += (list.empty() ? "" : "; ") + duplicate;
    throw EngineError("Two types are registered under one content name, so content could not tell them "
                      "apart: " +
                      list + ".");
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto& types = ByName();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) {
    // Searches the whole map by type, so its cost grows with the number of registered names.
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
