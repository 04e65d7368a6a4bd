#pragma once

#include <string>
#include <vector>

namespace engine {

class Fields;

// A clip of a mixer, at full weight where the mixer's parameter equals Threshold.
struct MixerClip {
    std::string Clip;
    float Threshold = 0.f;

    void Reflect(Fields& f);
};

// Blends its clips by a float parameter of the player: between the two clips whose thresholds enclose
// the value, linearly; below the first and above the last, that clip alone. The clips run in step
// (one normalised time), so an idle and a run cycle keep their feet together while blending.
// StartParameter is the parameter's value when a player first plays the mixer and nothing has set
// the parameter yet.
struct LinearMixer {
    std::string Name;
    std::string Parameter;
    bool Loop = true;
    std::vector<MixerClip> Clips; // in threshold order once the player prepared them
    float StartParameter = 0.f;

    void Reflect(Fields& f);
};

} // namespace engine
