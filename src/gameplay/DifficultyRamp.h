#pragma once

#include "engine/core/Asset.h"
#include "src/Namespace.h"

#include <cstdint>

namespace volley {

// How much harder a level is than its template, by level number: from FromLevel on, each level adds a
// share of an enemy, of a thrower, of walking speed and of closeness to the base, each up to its cap.
// Every amount grows with the level number and never falls, and is the same for a level number in
// every run.
//
//     {"type": "DifficultyRamp", "FromLevel": 13, "EnemiesPerLevel": 0.5, "MaxExtraEnemies": 16}
class DifficultyRamp : public Asset {
public:
    struct Step {
        int32_t ExtraEnemies = 0;
        int32_t ExtraThrowers = 0;
        // The walk's extra speed, as a share of the normal walk.
        float ExtraSpeed = 0.f;
        // The share of their distance to the base the enemies start closer.
        float Closer = 0.f;
        bool operator==(const Step&) const = default;
    };

    // The first level that is harder than its template.
    int32_t FromLevel = 13;
    float EnemiesPerLevel = 0.5f;
    int32_t MaxExtraEnemies = 16;
    float ThrowersPerLevel = 0.2f;
    int32_t MaxExtraThrowers = 5;
    float SpeedPerLevel = 0.02f;
    float MaxExtraSpeed = 0.5f;
    float CloserPerLevel = 0.01f;
    float MaxCloser = 0.25f;

    // All zero before FromLevel.
    Step At(int level) const;

    void Reflect(Fields& f) override;
    // Rates and caps are not negative, and the share closer stays below 1.
    void Validate(ContentReader& reader) override;
};

} // namespace volley
