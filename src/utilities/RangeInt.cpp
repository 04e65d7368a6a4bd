/*
 * Draws a random whole number between the two inherited bounds.
 */
#include "src/utilities/RangeInt.h"

#include "engine/core/Random.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

int RangeInt::GetRandom() const {
    return Random::Range(Min, Max);
}

} // namespace arcade
