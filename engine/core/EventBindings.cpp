/*
 * Holds the list of calls that an event makes on its targets, and loads, saves, clones and runs
 * it. Entries come in through Bind or LoadBindings, and both use Resolve to turn the call's name
 * into an Operation pointer, so raising the event needs no lookup by name. An entry whose pointer
 * is null is one of two built-in calls, which InvokeBindings picks by the target's type.
 */
#include "engine/core/EventBindings.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Component.h"
#include "engine/core/ContentReader.h"
#include "engine/core/Errors.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {
// These two calls have no Operation behind them: Resolve accepts them with a null op, and
// InvokeBindings carries them out itself.
constexpr const char* kSetActive = "SetActive";
constexpr const char* kSetEnabled = "SetEnabled";

// The JSON type picks the argument type, so 1 loads as an int and 1.0 as a float. Integers must be
// tested before is_number(), which is true for them as well.
Value LoadValue(const json& value, ContentReader& reader) {
    if (value.is_null())
        return {};
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number_integer()) {
        // Unsigned values are compared as unsigned, because a huge one read as int64_t could wrap
        // to a negative number and pass. 2147483647 fits, 2147483648 fails.
        if (value.is_number_unsigned()
                ? value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                : (value.get<int64_t>() < std::numeric_limits<int>::min() ||
                   value.get<int64_t>() > std::numeric_limits<int>::max()))
            reader.Fail(value.dump() + " does not fit an int argument");
        return static_cast<int>(value.get<int64_t>());
    }
    if (value.is_number())
        return detail::ReadFloat(value, reader);
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_object())
        return Ref<Object>(reader.ResolveReference(value, RefQuery::For<Object>()));
    // A single number is already a float argument; a list of two to four is a vector.
    if (!value.is_array() || value.size() < 2 || value.size() > 4)
        reader.Fail("an argument is a boolean, a number, a string, a reference, a list of two to four numbers "
                    "or null");
    PropertyValue vector;
    FieldCodec<PropertyValue>::Load(vector, value, reader);
    return vector;
}

json SaveValue(const Value& value) {
    if (auto* b = std::get_if<bool>(&value))
        return *b;
    if (auto* i = std::get_if<int>(&value))
        return *i;
    if (auto* f = std::get_if<float>(&value))
        return *f;
    if (auto* s = std::get_if<std::string>(&value))
        return *s;
    if (auto* r = std::get_if<Ref<Object>>(&value))
        return ReferenceToJson(r->Get());
    if (auto* p = std::get_if<PropertyValue>(&value)) {
        json out;
        FieldCodec<PropertyValue>::Save(*p, out);
        return out;
    }
    return nullptr;
}
} // namespace

// The return value tells success, not op, which stays null for a built-in call. On success with a
// scene object, target may be changed to the component that offers the call, so callers must store
// the target they get back. SetEnabled is built in only when the target is itself a component; on
// a scene object it is looked up among the components' operations like any other name.
bool EventBindings::Resolve(Ref<Object>& target, const std::string& call, const Operation*& op) {
    Object* object = target.Get();
    op = nullptr;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
        if (call == kSetActive)
            return true;
        // An object stands for its first component that offers the call.
        for (const auto& c : sceneObject->Components())
            if (const Operation* found = c->Type().FindOperation(call)) {
                target = Ref<Object>(c.get());
                op = found;
                return true;
            }
        return false;
    }
    if (auto* component = dynamic_cast<Component*>(object)) {
        if (call == kSetEnabled)
            return true;
        op = component->Type().FindOperation(call);
        return op != nullptr;
    }
    // A null target ends here too: both casts give null, no type info is found and the result is
    // false.
    const TypeInfo* info = object ? FindTypeInfo(*object) : nullptr;
    op = info ? info->FindOperation(call) : nullptr;
    return op != nullptr;
}

// Resolve runs before the entry is added, so a call the target lacks throws and leaves the list
// unchanged.
void EventBindings::Bind(Object& target, const std::string& call, Value arg) {
    Ref<Object> ref(&target);
    const Operation* op = nullptr;
    if (!Resolve(ref, call, op))
        throw ContentError("", "", "call", RegisteredTypeName(target) + " has no operation '" + call + "'");
    bindings_.push_back(EventBinding{ref, call, std::move(arg), op});
}

// Entries gather in a local list that replaces bindings_ only after the last one has loaded, so an
// exception midway keeps the old entries. Loading replaces the list, where Bind appends to it.
void EventBindings::LoadBindings(const json& value, ContentReader& reader) {
    reader.Expect(value.is_array(), value, "a list of {\"target\", \"call\", \"arg\"} entries");
    std::vector<EventBinding> loaded;
    for (size_t i = 0; i < value.size(); ++i) {
        auto entryScope = reader.EnterIndex(i);
        const json& entry = value[i];
        reader.Expect(entry.is_object(), entry, "an entry {\"target\", \"call\", \"arg\"}");
        for (const auto& [key, item] : entry.items())
            if (key != "target" && key != "call" && key != "arg") {
                auto scope = reader.EnterField(key);
                reader.Fail("unknown key (keys: target, call, arg)");
            }
        EventBinding binding;
        {
            auto scope = reader.EnterField("target");
            const auto it = entry.find("target");
            Object* target =
                it == entry.end() ? nullptr : reader.ResolveReference(*it, RefQuery::For<Object>());
            if (!target)
                reader.Fail("an entry needs a target");
            binding.target = Ref<Object>(target);
        }
        {
            auto scope = reader.EnterField("call");
            const auto it = entry.find("call");
            if (it == entry.end())
                reader.Fail("an entry needs the name of the operation to call");
            reader.Expect(it->is_string(), *it, "an operation name");
            binding.call = it->get<std::string>();
            const std::string targetType = RegisteredTypeName(*binding.target.Get());
            if (!Resolve(binding.target, binding.call, binding.op))
                reader.Fail(targetType + " has no operation '" + binding.call + "'");
        }
        // An explicit null loads as an empty Value, so such an entry takes the raised argument
        // just like one without the key.
        if (const auto it = entry.find("arg"); it != entry.end()) {
            auto scope = reader.EnterField("arg");
            binding.arg = LoadValue(*it, reader);
        }
        loaded.push_back(std::move(binding));
    }
    bindings_ = std::move(loaded);
}

// The target written is the resolved one: an entry that named a scene object is saved with the
// component that was found for it. The op is not written, since loading finds it again from the
// call's name.
void EventBindings::SaveBindings(json& out) const {
    out = json::array();
    for (const EventBinding& b : bindings_) {
        json entry{{"target", ReferenceToJson(b.target.Get())}, {"call", b.call}};
        if (HasValue(b.arg))
            entry["arg"] = SaveValue(b.arg);
        out.push_back(std::move(entry));
    }
}

// Both the target and a reference argument go through the map, so entries that pointed inside the
// cloned objects can follow to their copies. Other arguments, the call and the op are copied as
// they are.
void EventBindings::CopyBindingsFrom(const EventBindings& original, const CloneMap& map) {
    std::vector<EventBinding> copied;
    copied.reserve(original.bindings_.size());
    for (const EventBinding& b : original.bindings_) {
        EventBinding clone = b;
        clone.target = Ref<Object>(map.Remap(b.target.Get()));
        if (auto* r = std::get_if<Ref<Object>>(&b.arg))
            clone.arg = Ref<Object>(map.Remap(r->Get()));
        copied.push_back(std::move(clone));
    }
    bindings_ = std::move(copied);
}

void EventBindings::InvokeBindings(const Value& dynamicArg) const {
    // Leaves before the snapshot, so an event with no entries does not pay for a copy.
    if (bindings_.empty())
        return;
    // An entry may change the list (a panel rewiring its buttons); this raise keeps the list it began with.
    const std::vector<EventBinding> snapshot = bindings_;
    for (const EventBinding& b : snapshot) {
        // Read afresh for each entry, because an earlier call in this same raise may have
        // destroyed or marked this target.
        Object* target = b.target.Get();
        if (!target) {
            Log::Warning("An event entry calling '" + b.call + "' was skipped: its target is destroyed.");
            continue;
        }
        // A target waiting for destruction is skipped without the warning, as is a component whose
        // creation failed.
        if (target->IsMarkedForDestruction())
            continue;
        if (auto* component = dynamic_cast<Component*>(target); component && component->CreationFailed())
            continue;
        // A fixed argument wins over the raised one: when an event raises 3, an entry with "arg":
        // 5 passes 5 and one without passes 3. Events with no argument or several supply an empty
        // Value here.
        const Value& arg = HasValue(b.arg) ? b.arg : dynamicArg;
        // With a null op the target's type alone decides between SetActive and SetEnabled; the
        // name is not compared again, which holds because Resolve lets a null op through only for
        // those pairs.
        if (b.op)
            (*b.op)(*target, arg);
        else if (auto* sceneObject = dynamic_cast<SceneObject*>(target))
            sceneObject->SetActive(ValueAs<bool>(arg));
        else if (auto* component = dynamic_cast<Component*>(target))
            component->SetEnabled(ValueAs<bool>(arg));
    }
}

} // namespace engine
