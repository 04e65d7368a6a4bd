/*
 * Numbers objects from 1 and clears their shared life record on destruction, which empties the
 * Refs that outlive them.
 */
#include "engine/core/Object.h"

#include "engine/core/TypeName.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId++), life_(std::make_shared<ObjectLife>()) { life_->target = this; }

Object::~Object() { life_->target = nullptr; }

std::string Object::DescribeForLog() const { return TypeName(); }

// typeid of the dereferenced pointer gives the dynamic type, so a call through a base names the
// subclass.
std::string Object::TypeName() const { return DemangledTypeName(typeid(*this)); }

} // namespace engine
