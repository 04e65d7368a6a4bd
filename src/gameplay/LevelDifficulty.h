#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"
#include "src/gameplay/DifficultyRamp.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace volley {

// Makes each level built past the designed ones harder by its level number, as its DifficultyRamp
// says: more enemies (copies of the level's own, behind its ranks), more throwers (copies of its
// throwers, or ThrowerTemplate aimed at the archer in a level without one), a faster walk and enemies
// that start closer to the base. What it adds and where is drawn from the level number alone, never
// from the game's random generator, so level N is the same level in every run. It must come after
// the level controller, whose build it works on.
class LevelDifficulty : public Component {
public:
    std::shared_ptr<DifficultyRamp> Rules;
    Ref<SceneObject> ThrowerTemplate;
    // Templates played as designed at any level number: breathers such as a field of coins.
    std::vector<Ref<SceneObject>> Exempt;

    // Applies the level number's step to a built level.
    void Harden(SceneObject& level, int levelNumber) const;

    void OnEnable() override;
    void Reflect(Fields& f) override;

private:
    void OnLevelInit();
};

} // namespace volley
