#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

namespace volley {

class AIBehaviour;

// Makes an enemy walk faster than the enemies' own step: each physics step it carries it a further
// Share of that step toward the enemy's target, on the same terms as the walk (a living enemy still
// in play, a level being played). It stops short of the target, so reaching it stays the walk's own.
// Added to the enemies of the harder levels; it must come after the enemy's AIBehaviour.
class ExtraStride : public Component {
public:
    float Share = 0.f;

    void OnCreate() override;
    void OnPhysicsStep() override;
    void Reflect(Fields& f) override;

private:
    Ref<AIBehaviour> enemy;
};

} // namespace volley
