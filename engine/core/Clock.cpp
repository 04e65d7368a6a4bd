/*
 * Real time comes from the steady clock, which never runs backwards.
 */
#include "engine/core/Clock.h"

namespace engine {

double RealClock::Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace engine
