#pragma once

#include "engine/core/Input.h"

#include <glm/vec2.hpp>

#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

union SDL_Event;

namespace engine {

class Window;

// Turns finger events into the per-frame touch list: touches in the order they began, each with the
// smallest finger id free when it began. A touch that begins and ends between two frames is still
// seen: Began in one frame, Ended in the next. Ended and Canceled touches show for one frame.
class TouchTracker {
public:
    void Down(int64_t finger, glm::vec2 position);
    void Move(int64_t finger, glm::vec2 position);
    void Up(int64_t finger, glm::vec2 position, bool canceled = false);
    // This frame's list; advances every touch's phase.
    void Frame(std::vector<Touch>& out);
    bool Empty() const { return tracked_.empty(); }

private:
    struct Tracked {
        int64_t finger;   // the platform's id; -1 once lifted
        int fingerId;
        glm::vec2 position;
        glm::vec2 reported;
        bool beganReported = false;
        bool ended = false;
        bool canceled = false;
    };
    Tracked* Find(int64_t finger);

    std::vector<Tracked> tracked_;
};

// The window's input: mouse as one pointer with its buttons and wheel, touches, keys, typed text (while
// text input is on), the screen size and dpi. Closing the window or Escape (Back on a phone) asks the
// World to quit, Escape only while no text field has the keyboard; F11 toggles fullscreen.
// Positions are pixels with the origin at the bottom-left.
class SdlInput final : public InputSource {
public:
    explicit SdlInput(Window& window);

    void Poll(InputState& state) override;
    void SetTextInput(bool active) override;
    // Asked when the player closes the window or presses Escape; default: World::Current().RequestQuit().
    void SetOnQuit(std::function<void()> onQuit) { onQuit_ = std::move(onQuit); }

private:
    void Handle(const SDL_Event& event, InputState& state);
    glm::vec2 MouseToPixels(int x, int y) const;
    glm::vec2 NormalisedToPixels(float x, float y) const;

    Window& window_;
    TouchTracker touches_;
    glm::vec2 mouse_{0.f};
    bool held_[3] = {false, false, false};
    std::bitset<InputState::kKeyCount> keysHeld_;
    std::bitset<InputState::kEditKeyCount> editKeysHeld_;
    float dpi_ = 160.f;
    glm::vec2 drawable_{1.f};
    glm::vec2 scale_{1.f}; // drawable pixels per window point
    std::function<void()> onQuit_;
};

} // namespace engine
