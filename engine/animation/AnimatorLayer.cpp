/*
 * Hands the members of the animator's data types to a Fields visitor under their content names,
 * and looks up states by name. The types nest: a layer holds states and AnyState transitions, a
 * state holds transitions, and a transition holds conditions.
 */
#include "engine/animation/AnimatorLayer.h"

#include "engine/core/Fields.h"

namespace engine {

void AnimatorParameter::Reflect(Fields& f) {
    f("Name", Name);
    f("Type", Type);
    f("Default", Default);
}

void AnimatorCondition::Reflect(Fields& f) {
    f("Parameter", Parameter);
    f("Mode", Mode);
    f("Threshold", Threshold);
}

void AnimatorTransition::Reflect(Fields& f) {
    f("To", To);
    f("Duration", Duration);
    f("HasExitTime", HasExitTime);
    f("ExitTime", ExitTime);
    f("Conditions", Conditions);
}

void AnimatorState::Reflect(Fields& f) {
    f("Name", Name);
    f("Clip", Clip);
    f("Speed", Speed);
    f("Transitions", Transitions);
}

void AnimatorLayer::Reflect(Fields& f) {
    f("Name", Name);
    f("DefaultState", DefaultState);
    f("Weight", Weight);
    f("States", States);
    f("AnyState", AnyState);
}

// A linear scan with exact, case-sensitive comparison; when two states share a name, the lower
// index wins.
int AnimatorLayer::FindState(const std::string& name) const {
    for (size_t i = 0; i < States.size(); ++i)
        if (States[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace engine
