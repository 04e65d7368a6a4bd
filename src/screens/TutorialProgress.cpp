/*
 * Tests and sets bits of one stored integer; without a store, nothing counts as seen and marking
 * does nothing.
 */
#include "src/screens/TutorialProgress.h"

#include "engine/core/KeyValueStore.h"
#include "engine/core/World.h"

namespace volley {

bool TutorialProgress::Seen(int32_t pieces) {
    World& world = World::Current();
    if (!world.HasStore())
        return false;
    // Every bit asked for must be set: with 3 stored, asking for 11 gives false.
    return (world.Store().GetInt(KEY, 0) & pieces) == pieces;
}

void TutorialProgress::MarkSeen(int32_t pieces) {
    World& world = World::Current();
    if (!world.HasStore())
        return;
    const int32_t seen = world.Store().GetInt(KEY, 0);
    if ((seen & pieces) != pieces)
        world.Store().SetInt(KEY, seen | pieces);
}

} // namespace volley
