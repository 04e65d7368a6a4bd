#pragma once

// The framework's code lives in namespace arcade and uses the engine's names unqualified.
namespace engine {}
namespace arcade {
using namespace ::engine;
}
