#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Value.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class ContentReader;
class CloneMap;

// One entry of an event wired in content: {"target": {"ref": ...}, "call": "Open", "arg": 3}.
struct EventBinding {
    Ref<Object> target;
    std::string call;
    Value arg;                     // monostate: no fixed argument
    const Operation* op = nullptr; // nullptr for the built-in calls on objects and components
};

// The content half of an Event: the entries, in order. The targets' operations are looked up when
// the entries load, so a call no target type offers is a content error before the first frame.
class EventBindings {
public:
    const std::vector<EventBinding>& Bindings() const { return bindings_; }
    size_t BindingCount() const { return bindings_.size(); }
    // Binds an operation by name; throws ContentError (without a file) when the target has no such call.
    void Bind(Object& target, const std::string& call, Value arg = {});
    void ClearBindings() { bindings_.clear(); }

    void LoadBindings(const nlohmann::json& value, ContentReader& reader);
    void SaveBindings(nlohmann::json& out) const;
    void CopyBindingsFrom(const EventBindings& original, const CloneMap& map);

protected:
    // Calls every entry in order. An entry without a fixed argument receives `dynamicArg`, the value
    // the event was raised with (monostate when it has none). A destroyed target is skipped.
    void InvokeBindings(const Value& dynamicArg) const;

private:
    // The operation for `call` on `target`; an object target may retarget to its first component
    // offering the call. Returns false when there is none.
    static bool Resolve(Ref<Object>& target, const std::string& call, const Operation*& op);

    std::vector<EventBinding> bindings_;
};

} // namespace engine
