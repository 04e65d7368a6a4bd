#include "engine/core/Input.h"

namespace engine {

void ScriptedInput::Poll(InputState& state) {
    state = next_;
    for (int b = 0; b < 3; ++b) {
        state.mouseButtonsDown[b] = next_.mouseButtons[b] && !previousButtons_[b];
        state.mouseButtonsUp[b] = !next_.mouseButtons[b] && previousButtons_[b];
        previousButtons_[b] = next_.mouseButtons[b];
    }
    state.keysDown = next_.keysHeld & ~previousKeys_;
    previousKeys_ = next_.keysHeld;
}

} // namespace engine
