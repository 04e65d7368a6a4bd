/*
 * Compares the clips or mixers in use with freshly read ones, position by position, and returns
 * the first difference as a message, or an empty string when the shapes match. Both functions
 * check the counts first, so one index is valid in both lists.
 */
#include "engine/animation/ClipShape.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/LinearMixer.h"

namespace engine {

std::string ClipShapeChange(const std::vector<AnimationClip>& kept, const std::vector<AnimationClip>& fresh) {
    if (kept.size() != fresh.size())
        return "the number of clips changed (" + std::to_string(kept.size()) + " to " +
               std::to_string(fresh.size()) + ")";
    for (size_t c = 0; c < kept.size(); ++c) {
        const AnimationClip& a = kept[c];
        const AnimationClip& b = fresh[c];
        if (a.Name != b.Name)
            return "clip '" + a.Name + "' is now '" + b.Name + "'";
        if (a.Curves.size() != b.Curves.size())
            return "clip '" + a.Name + "' has another number of curves";
        // Order counts: the same two curves swapped are a change. The message counts from 1, so k
        // = 0 is reported as curve 1.
        for (size_t k = 0; k < a.Curves.size(); ++k)
            if (a.Curves[k].Path != b.Curves[k].Path || a.Curves[k].Component != b.Curves[k].Component ||
                a.Curves[k].Field != b.Curves[k].Field)
                return "clip '" + a.Name + "' animates another target in curve " + std::to_string(k + 1);
    }
    return {};
}

std::string MixerShapeChange(const std::vector<LinearMixer>& kept, const std::vector<LinearMixer>& fresh) {
    if (kept.size() != fresh.size())
        return "the number of mixers changed";
    // Thresholds are not compared, so a mixer may come back with new ones.
    for (size_t m = 0; m < kept.size(); ++m)
        if (kept[m].Name != fresh[m].Name || kept[m].Clips.size() != fresh[m].Clips.size())
            return "mixer '" + kept[m].Name + "' changed its name or its clips";
    return {};
}

} // namespace engine
