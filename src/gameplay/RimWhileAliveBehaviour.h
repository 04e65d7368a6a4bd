#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <vector>

namespace volley {

class AIBehaviour;

// Takes an enemy's rim away when it dies, so a fallen body no longer reads as a live enemy. The rim
// is every renderer below the enemy drawn with the outline shader, found on the first frame; marks
// that only matter while it lives (a thrower's) go with it.
class RimWhileAliveBehaviour : public Component {
public:
    std::vector<Ref<SceneObject>> AlsoHide;

    void OnFirstFrame() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

    size_t RimCount() const { return rims.size(); }

private:
    Ref<AIBehaviour> enemy;
    std::vector<Ref<SceneObject>> rims;
};

} // namespace volley
