/*
 * Turns the mangled names of type_info and type_index into readable ones with the C++ ABI
 * demangler, and returns the mangled name unchanged if that fails.
 */
#include "engine/core/TypeName.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace engine {

namespace {
std::string Demangled(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it must go back through std::free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}
} // namespace

std::string DemangledTypeName(const std::type_info& type) {
    return Demangled(type.name());
}

std::string DemangledTypeName(const std::type_index& type) {
    return Demangled(type.name());
}

} // namespace engine
