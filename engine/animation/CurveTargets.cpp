/*
 * Merges the curves of several clips into one list of targets and records, per clip and curve, the
 * index of the target it writes. If one clip animates A and B and the next B and C, the rows are
 * {0, 1} and {1, 2}.
 */
#include "engine/animation/CurveTargets.h"

#include "engine/animation/AnimationClip.h"
#include "engine/core/SceneObject.h"

#include <map>
#include <string>

namespace engine {

void CurveTargets::Bind(SceneObject& owner, size_t clipCount,
                        const std::function<const AnimationClip&(size_t)>& clipAt) {
    Clear();
    std::map<std::string, int> byAddress;
    for (size_t index = 0; index < clipCount; ++index) {
        const AnimationClip& clip = clipAt(index);
        std::vector<int>& curves = byClip_.emplace_back();
        for (const AnimationCurve& curve : clip.Curves) {
            // The line breaks keep the parts apart, so "a" + "bc" and "ab" + "c" give different
            // keys.
            const std::string address = curve.Path + "\n" + curve.Component + "\n" + curve.Field;
            auto [it, added] = byAddress.emplace(address, static_cast<int>(targets_.size()));
            if (added) {
                CurveTarget target;
                target.channels = curve.Channels();
                // An object that is not found still gets a target, with a default binding, so the
                // indices stay aligned.
                if (SceneObject* object = curve.Path.empty() ? &owner : owner.Find(curve.Path))
                    target.property = PropertyBinding::Resolve(*object, curve.Component, curve.Field);
                targets_.push_back(target);
            } else if (targets_[static_cast<size_t>(it->second)].channels != curve.Channels()) {
                // The mark sticks, whatever channel count later curves bring.
                targets_[static_cast<size_t>(it->second)].channels = -1;
            }
            curves.push_back(it->second);
        }
    }
}

} // namespace engine
