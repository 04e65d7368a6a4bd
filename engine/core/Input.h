#pragma once

#include <glm/vec2.hpp>

#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f}; // pixels, origin bottom-left
    glm::vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
};

// One frame's input, taken at the start of the frame; every read during the frame sees it.
struct InputState {
    std::vector<Touch> touches; // in the order the touches began
    glm::vec2 mousePosition{0.f};
    bool mouseButtons[3] = {false, false, false};
    bool mouseButtonsDown[3] = {false, false, false}; // pressed this frame
    bool mouseButtonsUp[3] = {false, false, false};   // released this frame
    float dpi = 160.f;
    glm::vec2 screenSize{1080.f, 1920.f};
};

// Produces the snapshot each frame: the window layer in a real run, a script in tests.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(InputState& state) = 0;
};

// Input that tests and the bot set directly; the previous frame's buttons give the down/up edges.
class ScriptedInput final : public InputSource {
public:
    void Poll(InputState& state) override;

    void SetMousePosition(glm::vec2 position) { next_.mousePosition = position; }
    void SetMouseButton(int button, bool held) { next_.mouseButtons[button] = held; }
    void SetTouches(std::vector<Touch> touches) { next_.touches = std::move(touches); }
    void SetDpi(float dpi) { next_.dpi = dpi; }
    void SetScreenSize(glm::vec2 size) { next_.screenSize = size; }

private:
    InputState next_;
    bool previousButtons_[3] = {false, false, false};
};

} // namespace engine
