/*
 * Stores each request with the current World's clocks, which stay zero when there is no World.
 */
#include "engine/haptics/NullHapticsDevice.h"

#include "engine/core/World.h"

namespace engine {

void NullHapticsDevice::Play(const HapticRequest& request) {
    // Dropping the older half in one go keeps erasing rare: at 1024 records, 512 go.
    if (records_.size() >= kMaxRecords)
        records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
    HapticRecord& r = records_.emplace_back();
    r.request = request;
    if (const World* world = World::CurrentOrNull()) {
        r.time = world->GetTime().time;
        r.realtime = world->GetTime().realtime;
        r.frame = world->GetTime().frameCount;
    }
}

} // namespace engine
