#pragma once

// The system's code lives in namespace volley and uses the engine's names unqualified.
namespace engine {}
namespace volley {
using namespace ::engine;
}
