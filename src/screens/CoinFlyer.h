#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <glm/vec3.hpp>

namespace volley {

class CoinsPanel;

// A collected coin on its way to the coin counter: launched where the coin was on the screen, it
// flies on real time (so slow motion does not keep it hanging) in an arc to the counter's icon and
// lands there, which is when the counter counts it. Gone before landing (the level cleared), it still
// hands its coins to the counter, so none is ever lost or counted twice.
class CoinFlyer : public Component {
public:
    // Real seconds from launch to landing.
    float Duration = 0.6f;
    // Pixels the arc bows out sideways from the straight line.
    float Arc = 140.f;

    // Holds `count` coins back on the counter until this flyer lands.
    void Launch(CoinsPanel& counter, int count);
    bool Landed() const { return landed; }

    void OnUpdate() override;
    void OnDestroy() override;
    void Reflect(Fields& f) override;

private:
    void Land();

    Ref<CoinsPanel> counter;
    int coins = 0;
    glm::vec3 start{0.f};
    float elapsed = 0.f;
    bool landed = false;
};

} // namespace volley
