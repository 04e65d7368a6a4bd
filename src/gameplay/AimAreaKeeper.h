#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <cstdint>

namespace volley {

class AimArea;
class PlayerBehaviour;

// Keeps the player's aim ring on its level's playable ground (the AimArea of the level it stands in)
// and, when the level is new, puts the ring on the road ahead of the nearest enemies, so that the
// volley the start tap looses lands where it helps. It must come after the player's aiming on the
// object: it holds the ring back after each drag has moved it.
class AimAreaKeeper : public Component {
public:
    void OnEnable() override;
    void OnFirstFrame() override;

    // Puts the ring back inside the area and turns the player toward it; nothing without an area.
    void KeepInside();
    // Puts the ring ahead of the level's nearest living enemies; false when there is none, or no area.
    bool PlaceAtStart();

private:
    AimArea* Area() const;
    PlayerBehaviour* Player() const;
};

} // namespace volley
