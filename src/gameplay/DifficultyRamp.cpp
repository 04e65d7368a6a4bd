/*
 * Turns a level number into extra difficulty by multiplying the number of steps past the template
 * by a rate and cutting each result at its cap. Validate rejects the values that would let an
 * amount shrink or turn negative.
 */
#include "src/gameplay/DifficultyRamp.h"

#include "engine/core/ContentReader.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace volley {

ENGINE_ASSET(DifficultyRamp);

void DifficultyRamp::Reflect(Fields& f) {
    f("FromLevel", FromLevel);
    f("EnemiesPerLevel", EnemiesPerLevel);
    f("MaxExtraEnemies", MaxExtraEnemies);
    f("ThrowersPerLevel", ThrowersPerLevel);
    f("MaxExtraThrowers", MaxExtraThrowers);
    f("SpeedPerLevel", SpeedPerLevel);
    f("MaxExtraSpeed", MaxExtraSpeed);
    f("CloserPerLevel", CloserPerLevel);
    f("MaxCloser", MaxCloser);
}

DifficultyRamp::Step DifficultyRamp::At(int level) const {
    if (level < FromLevel)
        return {};
    // The first harder level already counts one step.
    const float steps = static_cast<float>(level - FromLevel + 1);
    Step step;
    // Whole enemies only, so fractions wait until they add up. At 0.5 per level from level 13,
    // level 13 adds 0, level 14 adds 1, and level 44, with 32 steps, reaches the cap of 16.
    step.ExtraEnemies = std::min(MaxExtraEnemies, static_cast<int32_t>(std::floor(steps * EnemiesPerLevel)));
    step.ExtraThrowers =
        std::min(MaxExtraThrowers, static_cast<int32_t>(std::floor(steps * ThrowersPerLevel)));
    step.ExtraSpeed = std::min(MaxExtraSpeed, steps * SpeedPerLevel);
    step.Closer = std::min(MaxCloser, steps * CloserPerLevel);
    return step;
}

void DifficultyRamp::Validate(ContentReader& reader) {
    for (float rate :
         {EnemiesPerLevel, ThrowersPerLevel, SpeedPerLevel, CloserPerLevel, MaxExtraSpeed, MaxCloser})
        if (!(rate >= 0.f) || !std::isfinite(rate))
            reader.Fail("the rates and caps must be finite numbers, 0 or more");
    if (MaxExtraEnemies < 0 || MaxExtraThrowers < 0)
        reader.Fail("MaxExtraEnemies and MaxExtraThrowers must be 0 or more");
    if (MaxCloser >= 1.f)
        reader.Fail("MaxCloser must stay below 1, or the enemies would start at the base");
}

} // namespace volley
