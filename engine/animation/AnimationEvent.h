#pragma once

#include <string>

namespace engine {

class Fields;

// Calls the operation Operation of the player object's component of type Component (empty: the first
// component that has the operation) when a clip state's time passes Time seconds into Clip, once per
// pass.
struct AnimationEvent {
    std::string Clip;
    float Time = 0.f;
    std::string Component;
    std::string Operation;

    void Reflect(Fields& f);
};

} // namespace engine
