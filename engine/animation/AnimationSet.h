#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEvent.h"
#include "engine/animation/LinearMixer.h"
#include "engine/core/Asset.h"

#include <vector>

namespace engine {

// Clips, mixers and events kept in a content file of their own, so that every character built on one
// rig shares them:
//     {"type": "AnimationSet", "Clips": [...], "Mixers": [...], "Events": [...]}
// An AnimationPlayer plays its own entries and those of its Set; its own win where names meet.
class AnimationSet : public Asset {
public:
    std::vector<AnimationClip> Clips;
    std::vector<LinearMixer> Mixers;
    std::vector<AnimationEvent> Events;

    void Reflect(Fields& f) override;
    // Players bind to the clips by position: a reload may change keys and timings, not the clips,
    // curves or mixers there are.
    std::string ReloadProblem(const Asset& fresh) const override;
};

} // namespace engine
