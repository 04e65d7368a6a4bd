#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace volley {

class ArcherBehaviour;
class FinishHealthBehaviour;

// Puts the bought upgrades into the level about to be played: the aim meter's bands, the archer's
// force and cooldown, and the points of the level's gate and wall. It applies them to each level as it
// is built and again after every purchase, always from the values the level came with (kept the first
// time it sees them), so applying twice never adds twice. It must come after the level controller,
// whose build of the level it works on.
class UpgradeEffects : public Component {
public:
    // The shortest cooldown a quicker draw leaves, as a share of the archer's own.
    static constexpr float MIN_COOLDOWN_SHARE = 0.2f;

    // A band's count with `effect` more arrows (0.1: ten per cent), rounded, never below the band's.
    static int32_t ScaledArrows(int32_t base, float effect);
    static float ScaledForce(float base, float effect);
    static float ScaledCooldown(float base, float effect);

    void Apply();

    void OnEnable() override;
    void Reflect(Fields& f) override;

private:
    void ApplyToMeter(float effect);
    void ApplyToArcher(float arrows, float force, float cooldown);
    void ApplyToPosts(int points);

    // The meter's Small, Medium, Big and Perfect counts as the scene sets them.
    std::array<int32_t, 4> meterBase{};
    bool meterKnown = false;
    Ref<ArcherBehaviour> archer;
    int32_t archerArrows = 0;
    float archerForce = 0.f;
    float archerCooldown = 0.f;
    // Each post of the level with the points already given to it.
    std::vector<std::pair<Ref<FinishHealthBehaviour>, int>> posts;
};

} // namespace volley
