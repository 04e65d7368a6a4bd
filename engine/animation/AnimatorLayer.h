#pragma once

#include "engine/core/EnumNames.h"

#include <string>
#include <vector>

namespace engine {

class Fields;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
ENGINE_ENUM_NAMES(AnimatorParameterType, "Float", "Int", "Bool", "Trigger");

struct AnimatorParameter {
    std::string Name;
    AnimatorParameterType Type = AnimatorParameterType::Float;
    float Default = 0.f; // bools and triggers: non-zero is set

    void Reflect(Fields& f);
};

// If / IfNot test a bool or a trigger; Greater and Less a float or int against Threshold; Equals and
// NotEqual an int.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
ENGINE_ENUM_NAMES(AnimatorConditionMode, "If", "IfNot", "Greater", "Less", "Equals", "NotEqual");

struct AnimatorCondition {
    std::string Parameter;
    AnimatorConditionMode Mode = AnimatorConditionMode::If;
    float Threshold = 0.f;

    void Reflect(Fields& f);
};

// Leaves for To when every condition holds and, with HasExitTime, once the state's normalised time
// has reached ExitTime. Duration > 0 cross-fades over that many seconds. Triggers it tests are reset
// when it is taken.
struct AnimatorTransition {
    std::string To;
    float Duration = 0.f;
    bool HasExitTime = false;
    float ExitTime = 1.f;
    std::vector<AnimatorCondition> Conditions;

    void Reflect(Fields& f);
};

// A state plays a clip of the controller (Clip, or the clip of the state's own name) at Speed.
struct AnimatorState {
    std::string Name{};
    std::string Clip{};
    float Speed = 1.f;
    std::vector<AnimatorTransition> Transitions{};

    void Reflect(Fields& f);
};

// Layers apply in order; each overrides what the layers before it wrote, blended by Weight. The
// transitions of AnyState are tried first, from whatever state the layer is in (never into the state
// it is already in).
struct AnimatorLayer {
    std::string Name;
    std::string DefaultState; // empty: the first state
    float Weight = 1.f;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> AnyState;

    void Reflect(Fields& f);

    // Index into States, -1 when absent.
    int FindState(const std::string& name) const;
};

} // namespace engine
