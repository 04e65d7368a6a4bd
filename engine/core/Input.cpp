/*
 * Builds each frame's snapshot from scripted state and any wrapped window's, then derives press
 * and release edges by comparing what is held with the previous poll.
 */
#include "engine/core/Input.h"

namespace engine {

void ScriptedInput::SetTextInput(bool active) {
    InputSource::SetTextInput(active);
    if (window_)
        window_->SetTextInput(active);
}

void ScriptedInput::Poll(InputState& state) {
    if (window_) {
        InputState fromWindow;
        window_->Poll(fromWindow);
        next_.dpi = fromWindow.dpi;
        next_.screenSize = fromWindow.screenSize;
        next_.safeArea = fromWindow.safeArea;
        // Held keys are replaced, so over a window a scripted key does not survive the poll; the
        // one-frame events below are merged instead.
        next_.keysHeld = fromWindow.keysHeld;
        next_.editKeysHeld = fromWindow.editKeysHeld;
        next_.functionKeysDown |= fromWindow.functionKeysDown;
        next_.text += fromWindow.text;
        next_.quitRequested = next_.quitRequested || fromWindow.quitRequested;
        next_.focusLost = next_.focusLost || fromWindow.focusLost;
    }
    if (!TextInput())
        next_.text.clear();
    // Copied before the one-frame fields are cleared, or the caller would never see them.
    state = next_;
    next_.scrollDelta = glm::vec2(0.f);
    next_.text.clear();
    next_.quitRequested = false;
    next_.focusLost = false;
    next_.functionKeysDown.reset();
    for (int b = 0; b < 3; ++b) {
        state.mouseButtonsDown[b] = next_.mouseButtons[b] && !previousButtons_[b];
        state.mouseButtonsUp[b] = !next_.mouseButtons[b] && previousButtons_[b];
        previousButtons_[b] = next_.mouseButtons[b];
    }
    // A key held over two polls is down only in the first: 1 & ~0, then 1 & ~1.
    state.keysDown = next_.keysHeld & ~previousKeys_;
    previousKeys_ = next_.keysHeld;
    state.editKeysDown = next_.editKeysHeld & ~previousEditKeys_;
    previousEditKeys_ = next_.editKeysHeld;
}

} // namespace engine
