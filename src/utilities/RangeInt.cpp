/*
 * Draws the integer from the generator, using the two inherited bounds.
 */
#include "src/utilities/RangeInt.h"

#include "engine/core/Random.h"
#include "src/Namespace.h"

namespace volley {

int RangeInt::GetRandom() const {
    return Random::Range(Min, Max);
}

} // namespace volley
