#pragma once

#include "engine/core/Ref.h"
#include "src/Namespace.h"
#include "src/core/ComponentSingleton.h"
#include "src/generation/IReferenceTarget.h"

namespace volley {

// The scene's reference point: what follow points track and what distance-based generation measures
// from (as the framework's IReferenceTarget).
class TargetManager : public ComponentSingleton<TargetManager>, public IReferenceTarget {
public:
    const Ref<Transform>& Target() const override { return _target; }
    void SetTarget(Ref<Transform> target) { _target = std::move(target); }

    void Reflect(Fields& f) override;

private:
    Ref<Transform> _target;
};

} // namespace volley
