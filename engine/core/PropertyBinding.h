#pragma once

#include "engine/core/Ref.h"

#include <string>

namespace engine {

class Component;
class SceneObject;

// One animatable property of a scene object, addressed the way content names it: a component type
// ("Transform", or empty for the object's transform, whatever its subclass) and a field. The
// transform's "Position", "Rotation" (local Euler degrees) and "Scale" go through its setters; any
// other component's reflected float, vector or Color field is written in place. A channel suffix
// picks one float of a vector or colour: "Scale.x", "Color.a" (x/y/z/w or r/g/b/a).
class PropertyBinding {
public:
    PropertyBinding() = default;
    // An unbound binding when the object has no such component or field, or the field is not floats.
    static PropertyBinding Resolve(SceneObject& object, const std::string& component,
                                   const std::string& field);

    // Resolved and its component still alive.
    bool IsBound() const;
    // Floats the property holds (1 to 4); 0 when unbound.
    int Channels() const { return IsBound() ? count_ : 0; }
    // Read or write Channels() floats; both do nothing when unbound.
    void Read(float* out) const;
    void Write(const float* in) const;
    // The component written to, or nullptr.
    Component* Target() const { return component_.Get(); }

private:
    enum class Kind { None, Position, Rotation, Scale, Floats };

    Kind kind_ = Kind::None;
    Ref<Component> component_;
    float* floats_ = nullptr; // the first float of the field, for Kind::Floats
    int offset_ = 0;          // first channel used
    int count_ = 0;
};

} // namespace engine
