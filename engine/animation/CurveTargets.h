#pragma once

#include "engine/core/PropertyBinding.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

struct AnimationClip;
class SceneObject;

// One property the curves of a set of clips drive.
struct CurveTarget {
    PropertyBinding property;
    int channels = 0; // of its curves; -1 when clips disagree, and the property is left alone
};

// Where the curves of a set of clips write, looked up below their owner: one target per property (path,
// component, field) however many clips animate it, so that blended clips meet on one value.
class CurveTargets {
public:
    void Bind(SceneObject& owner, size_t clipCount,
              const std::function<const AnimationClip&(size_t)>& clipAt);
    void Clear() {
        targets_.clear();
        byClip_.clear();
    }

    size_t Count() const { return targets_.size(); }
    const CurveTarget& operator[](size_t target) const { return targets_[target]; }
    // The number of clips bound, and the target of a clip's curve.
    size_t ClipCount() const { return byClip_.size(); }
    size_t TargetOf(size_t clip, size_t curve) const { return static_cast<size_t>(byClip_[clip][curve]); }

private:
    std::vector<CurveTarget> targets_;
    std::vector<std::vector<int>> byClip_; // clip -> curve -> target
};

} // namespace engine
