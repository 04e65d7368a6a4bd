#pragma once

#include "src/Namespace.h"

#include <cstdint>

namespace volley {

// Which pieces of the first-minute teaching the player has been shown, kept in the player data under
// one key as a set of bits, so that each piece is shown once and resetting the key shows them all again.
class TutorialProgress {
public:
    static constexpr const char* KEY = "TutorialSeen";

    enum Piece : int32_t {
        Gestures = 1,
        GateLabel = 2,
        WallLabel = 4,
        MeterBands = 8,
        LossHint = 16,
    };
    // What level 1 teaches: once it is won none of it comes back.
    static constexpr int32_t LEVEL_ONE = Gestures | GateLabel | MeterBands;

    static bool Seen(int32_t pieces);
    static void MarkSeen(int32_t pieces);
};

} // namespace volley
