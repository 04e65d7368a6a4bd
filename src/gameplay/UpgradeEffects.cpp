/*
 * Recomputes the effect of the owned upgrades on level start and after each purchase, both through
 * Apply. Apply reads the summed effects from the upgrades manager and hands them to three steps:
 * meter, archer and posts. The meter and archer steps scale from remembered base values, while the
 * posts step remembers the points it has given and adds only the difference. A step whose object
 * is absent does nothing.
 */
#include "src/gameplay/UpgradeEffects.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "src/core/LevelManager.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/gameplay/FiringSolution.h"
#include "src/gameplay/UpgradesManager.h"
#include "src/generation/LevelGenerationManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/AimPanel.h"

#include <algorithm>
#include <cmath>

namespace volley {

ENGINE_COMPONENT(UpgradeEffects);

void UpgradeEffects::Reflect(Fields&) {}

int32_t UpgradeEffects::ScaledArrows(int32_t base, float effect) {
    // Rounding can swallow a small gain: 12 at 0.1 gives 13.2, so 13, but 4 at 0.1 gives 4.4 and
    // stays 4. A negative effect counts as 0.
    const float scaled = std::round(static_cast<float>(base) * (1.f + std::max(effect, 0.f)));
    return std::max(base, static_cast<int32_t>(scaled));
}

float UpgradeEffects::ScaledForce(float base, float effect) {
    return base * (1.f + std::max(effect, 0.f));
}

float UpgradeEffects::ScaledCooldown(float base, float effect) {
    // An effect of 0.3 leaves 0.7 of the base; 0.9 would leave 0.1, which is lifted to the minimum
    // share of 0.2.
    return base * std::max(MIN_COOLDOWN_SHARE, 1.f - std::max(effect, 0.f));
}

void UpgradeEffects::OnEnable() {
    if (Ref<LevelManager> level = LevelManager::Instance())
        Listen(level->OnLevelInit(), [this] { Apply(); });
    if (Ref<UpgradesManager> upgrades = UpgradesManager::Instance())
        Listen(upgrades->OnUpgradesChange, [this] { Apply(); });
}

void UpgradeEffects::Apply() {
    const Ref<UpgradesManager> upgrades = UpgradesManager::Instance();
    if (!upgrades)
        return;
    const float arrows = upgrades->Effect(UpgradesManager::ARROWS);
    ApplyToMeter(arrows);
    ApplyToArcher(arrows, upgrades->Effect(UpgradesManager::BOW), upgrades->Effect(UpgradesManager::DRAW));
    // The effect is a float product, so it is rounded to whole points; a plain cast would turn
    // 2.9999 into 2.
    ApplyToPosts(static_cast<int>(std::lround(upgrades->Effect(UpgradesManager::DEFENCES))));
}

void UpgradeEffects::ApplyToMeter(float effect) {
    AimPanel* meter = PanelManager::GetPanel<AimPanel>();
    if (!meter)
        return;
    // The counts are read before the first write below, since afterwards the meter holds scaled
    // ones: 10 at 0.1 becomes 11, and scaling that again would give 12.
    if (!meterKnown) {
        meterBase = {meter->Small, meter->Medium, meter->Big, meter->Perfect};
        meterKnown = true;
    }
    // The meter shows its counts each time it swings again, so the labels follow from the next volley.
    meter->Small = ScaledArrows(meterBase[0], effect);
    meter->Medium = ScaledArrows(meterBase[1], effect);
    meter->Big = ScaledArrows(meterBase[2], effect);
    meter->Perfect = ScaledArrows(meterBase[3], effect);
}

void UpgradeEffects::ApplyToArcher(float arrows, float force, float cooldown) {
    const Ref<LevelGenerationManager> generation = LevelGenerationManager::Instance();
    const Ref<SceneObject> built = generation ? generation->GetLevel() : Ref<SceneObject>();
    ArcherBehaviour* found = built ? built->GetComponentInChildren<ArcherBehaviour>() : nullptr;
    if (!found)
        return;
    // A different archer means a new level, so its own values are read before they are overwritten
    // below. For the same archer the kept values stand.
    if (!archer || &*archer != found) {
        archer = Ref<ArcherBehaviour>(found);
        archerArrows = found->NumberOfArrows;
        archerForce = found->ShootingForce;
        archerCooldown = found->ShotCooldown;
    }
    // The start tap's volley is the archer's own count; the meter sets every later one.
    if (!archer->IsLoaded() && !archer->IsShooting())
        archer->NumberOfArrows = ScaledArrows(archerArrows, arrows);
    // Unlike the arrow count, force and cooldown are written whether or not a volley is under way.
    archer->ShootingForce = ScaledForce(archerForce, force);
    archer->ShotCooldown = ScaledCooldown(archerCooldown, cooldown);
    // The archer hands its force to its firing solution once, when it is made; the aim follows here.
    if (FiringSolution* solution = archer->Owner().GetComponentInChildren<FiringSolution>())
        solution->Force = archer->ShootingForce;
}

void UpgradeEffects::ApplyToPosts(int points) {
    // Entries whose post is gone are dropped first, because the search below dereferences every
    // entry.
    std::erase_if(posts, [](const auto& post) { return !post.first; });
    const Ref<LevelGenerationManager> generation = LevelGenerationManager::Instance();
    const Ref<SceneObject> built = generation ? generation->GetLevel() : Ref<SceneObject>();
    if (!built)
        return;
    // Posts switched off in a template (a level without a wall) are no defence to strengthen.
    for (FinishHealthBehaviour* post : built->GetComponentsInChildren<FinishHealthBehaviour>()) {
        auto known =
            std::find_if(posts.begin(), posts.end(), [post](const auto& p) { return &*p.first == post; });
        if (known == posts.end())
            known = posts.insert(posts.end(), {Ref<FinishHealthBehaviour>(post), 0});
        // Only the difference is added: a post given 1 point gets 1 more when the total becomes 2,
        // and 0 when Apply runs again.
        post->AddHealth(points - known->second);
        known->second = points;
    }
}

} // namespace volley
