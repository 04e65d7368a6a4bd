#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/Namespace.h"

#include <vector>

namespace volley {

class AIBehaviour;

// Reports the share of the level's enemies that are dead as the level's progress, so the HUD's bar
// fills as volleys land and the lose screen tells how far the player got. The enemies are the ones
// alive at the end of the level's first frame, as the player's aiming counts them.
class KillProgressBehaviour : public Component {
public:
    void OnFirstFrame() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

    float Progress() const;

private:
    Routine GatherEnemies();

    std::vector<Ref<AIBehaviour>> enemies;
    float reported = -1.f;
};

} // namespace volley
