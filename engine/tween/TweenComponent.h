#pragma once

#include "engine/core/Component.h"
#include "engine/core/PropertyValue.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweener.h"

#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace engine {

class SceneObject;

// A tween set up in content that plays one property of an object (its own unless Target names
// another) from From to To. The property is addressed like an animation curve's: Component
// ("Transform" by default) and Field ("Position", "Rotation" in Euler degrees, "Scale", or any
// reflected float, vector or colour field, with an optional channel suffix such as "Rotation.z").
// From and To hold as many numbers as the property has channels.
//
//     {"type": "TweenComponent", "Field": "Rotation.z", "From": -60, "To": 60, "Duration": 0.8,
//      "Ease": "InOutQuad", "Loops": -1, "LoopType": "Yoyo"}
//
// With PlayOnEnable it restarts from the beginning whenever it becomes enabled; disabling pauses it.
// The tween is reusable: Restart, Pause and Play work any number of times (also as content events).
class TweenComponent : public Component {
public:
    Ref<SceneObject> Target; // empty: this object
    std::string ComponentType = "Transform";
    std::string Field = "Position";
    PropertyValue From;
    PropertyValue To;
    float Duration = 1.f;
    engine::Ease Easing = engine::Ease::OutQuad;          // content: "Ease"
    int Loops = 1;                                        // -1: forever
    engine::LoopType Looping = engine::LoopType::Restart; // content: "LoopType"
    bool PlayOnEnable = true;
    bool Unscaled = false;

    // Resumes, or starts over once completed.
    void Play();
    void Pause();
    // From the beginning: writes From at once and plays.
    void Restart();
    bool IsPlaying() const { return tween_ && tween_->IsPlaying(); }
    // The tween playing the property, made on first play; nullptr before, or when the property does
    // not resolve (logged as a warning once). Once the tweened object is gone the component stays
    // idle.
    Tween<glm::vec4>* GetTween() const { return tween_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Reflect(Fields& fields) override;
    static void Operations(OperationTable<TweenComponent>& table);

private:
    // Builds the tween on first use; false when the property cannot be tweened.
    bool EnsureTween();

    std::shared_ptr<Tween<glm::vec4>> tween_;
    bool failed_ = false;
};

} // namespace engine
