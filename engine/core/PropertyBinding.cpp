/*
 * Turns a component name and a field path into a handle that reads and writes one to four floats.
 * Resolve does the lookups by name once and stores a kind, a reference to the component, and a
 * channel offset and count; Read and Write then use just those. Plain float fields are reached
 * through a stored pointer, while a transform's position, rotation and scale are fetched and set
 * as whole vectors. Both paths first check that the component still exists.
 */
#include "engine/core/PropertyBinding.h"

#include "engine/core/Color.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <set>

namespace engine {

namespace {
// Which channel a suffix letter names, -1 for none.
int ChannelIndex(const std::string& suffix) {
    static constexpr const char* kNames[2][4] = {{"x", "y", "z", "w"}, {"r", "g", "b", "a"}};
    for (const auto& row : kNames)
        for (int i = 0; i < 4; ++i)
            if (suffix == row[i])
                return i;
    return -1;
}

// Floats of a reflected field whose C++ type is exactly float, a glm vector or a Color; 0 otherwise.
int FloatCount(const Field& field) {
    // Types are told apart by the address of their operations table, so a field matches just the
    // exact type listed here.
    if (field.ops == &FieldOpsFor<float>())
        return 1;
    if (field.ops == &FieldOpsFor<glm::vec2>())
        return 2;
    if (field.ops == &FieldOpsFor<glm::vec3>())
        return 3;
    if (field.ops == &FieldOpsFor<glm::vec4>() || field.ops == &FieldOpsFor<Color>())
        return 4;
    return 0;
}

// Animation curves and tweens that name a field by its former name, warned about once per type and
// name in each World.
std::set<std::string>& WarnedNames() {
    static std::set<std::string> warned;
    return warned;
}
ENGINE_ON_LOAD([] { WarnedNames().clear(); });

void WarnFormerName(const Component& target, const Field& field) {
    const std::string type = target.TypeName();
    // insert reports false for a key already in the set, which keeps a binding resolved repeatedly
    // from logging again.
    if (!WarnedNames().insert(type + '.' + std::string(field.alias)).second)
        return;
    Log::Warning("An animated property names the field '" + std::string(field.alias) + "' of " + type +
                     " by its former name: write '" + std::string(field.name) +
                     "' (the former name stops working in the next release)",
                 &target);
}
} // namespace

PropertyBinding PropertyBinding::Resolve(SceneObject& object, const std::string& component,
                                         const std::string& field) {
    PropertyBinding binding;
    std::string name = field;
    int channel = -1;
    // The last dot splits off the channel: "Scale.x" becomes "Scale" and channel 0. An unknown or
    // empty suffix, as in "Scale.", leaves the binding unbound.
    if (const size_t dot = field.rfind('.'); dot != std::string::npos) {
        channel = ChannelIndex(field.substr(dot + 1));
        if (channel < 0)
            return binding;
        name = field.substr(0, dot);
    }

    Component* target = nullptr;
    if (component.empty() || component == "Transform") {
        target = &object.GetTransform();
    } else {
        // The first component whose type name matches exactly wins; a second one of the same type
        // can't be reached by name.
        for (const auto& c : object.Components())
            if (c->TypeName() == component) {
                target = c.get();
                break;
            }
    }
    if (!target)
        return binding;

    int available = 0;
    Kind kind = Kind::Floats;
    float* floats = nullptr;
    const Fields fields = FieldsOf(*target);
    const Field* found = fields.FindNameOrAlias(name);
    if (!found)
        return binding;
    if (found->name != name)
        WarnFormerName(*target, *found);
    // Tests found->name, not the requested name, so a former name also ends up at the setters.
    // floats stays null for these kinds.
    if (dynamic_cast<Transform*>(target) &&
        (found->name == "Position" || found->name == "Rotation" || found->name == "Scale")) {
        kind = found->name == "Position"   ? Kind::Position
               : found->name == "Rotation" ? Kind::Rotation
                                           : Kind::Scale;
        available = 3;
    } else {
        if ((available = FloatCount(*found)) == 0)
            return binding;
        floats = static_cast<float*>(found->address);
    }
    // A whole-field request has channel -1 and passes. "z" is channel 2, so it fails on a
    // two-float vector, while "x" is accepted on a single float.
    if (channel >= available)
        return binding;

    // Filled in only after every check has passed, so each early return above hands back a default
    // binding of Kind::None.
    binding.kind_ = kind;
    binding.component_.Reset(target);
    binding.floats_ = floats;
    // For a Color field, "Color.a" gives offset 3 and count 1; plain "Color" gives offset 0 and
    // count 4.
    binding.offset_ = channel < 0 ? 0 : channel;
    binding.count_ = channel < 0 ? available : 1;
    return binding;
}

bool PropertyBinding::IsBound() const {
    return kind_ != Kind::None && component_;
}

void PropertyBinding::Read(float* out) const {
    // floats_ has no lifetime check of its own, so the component must be looked up before it is
    // followed.
    Component* target = component_.Get();
    if (kind_ == Kind::None || !target)
        return;
    glm::vec3 v;
    switch (kind_) {
    case Kind::Floats:
        for (int i = 0; i < count_; ++i)
            out[i] = floats_[offset_ + i];
        return;
    case Kind::Position:
        v = static_cast<Transform*>(target)->LocalPosition();
        break;
    case Kind::Rotation:
        v = static_cast<Transform*>(target)->LocalEulerAngles();
        break;
    case Kind::Scale:
        v = static_cast<Transform*>(target)->LocalScale();
        break;
    case Kind::None:
        return;
    }
    for (int i = 0; i < count_; ++i)
        out[i] = v[offset_ + i];
}

void PropertyBinding::Write(const float* in) const {
    Component* target = component_.Get();
    if (kind_ == Kind::None || !target)
        return;
    if (kind_ == Kind::Floats) {
        for (int i = 0; i < count_; ++i)
            floats_[offset_ + i] = in[i];
        return;
    }
    // The cast relies on Resolve, which picks the three transform kinds only after its
    // dynamic_cast succeeded.
    auto& transform = *static_cast<Transform*>(target);
    // Starts from the current vector so that a single-channel write keeps the others: writing 5 to
    // "Scale.y" turns (1, 2, 3) into (1, 5, 3).
    glm::vec3 v = kind_ == Kind::Position   ? transform.LocalPosition()
                  : kind_ == Kind::Rotation ? transform.LocalEulerAngles()
                                            : transform.LocalScale();
    for (int i = 0; i < count_; ++i)
        v[offset_ + i] = in[i];
    if (kind_ == Kind::Position)
        transform.SetLocalPosition(v);
    else if (kind_ == Kind::Rotation)
        transform.SetLocalEulerAngles(v);
    else
        transform.SetLocalScale(v);
}

} // namespace engine
