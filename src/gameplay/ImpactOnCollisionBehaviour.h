#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "src/Namespace.h"

#include <memory>

namespace volley {

// Sound and vibration for a body that hits something hard enough: a tumbling limb, a landing rock.
class ImpactOnCollisionBehaviour : public Component {
public:
    // Relative speeds up to this one are brushes, not impacts.
    static constexpr float MIN_IMPACT_SPEED = 2.f;

    // May be empty: the impact then only vibrates.
    std::shared_ptr<AudioClip> HitClip;

    void OnCollisionEnter(const Collision& collision) override;
    void Reflect(Fields& f) override;
};

} // namespace volley
