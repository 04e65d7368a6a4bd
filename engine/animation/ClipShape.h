#pragma once

#include <string>
#include <vector>

namespace engine {

struct AnimationClip;
struct LinearMixer;

// Why clips read from a file again cannot take the place of those loaded while they play: players and
// animators bind each curve of each clip to its target by position once, so only the keys and timings
// may change, not which clips, curves and targets there are. Empty when they can.
std::string ClipShapeChange(const std::vector<AnimationClip>& kept, const std::vector<AnimationClip>& fresh);
std::string MixerShapeChange(const std::vector<LinearMixer>& kept, const std::vector<LinearMixer>& fresh);

} // namespace engine
