#pragma once

#include <bitset>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// How far in from each edge of the screen the part no notch, rounded corner or system bar covers
// begins, in pixels. All zero on a plain rectangular screen.
struct ScreenInsets {
    float left = 0.f, right = 0.f, bottom = 0.f, top = 0.f;
    bool operator==(const ScreenInsets&) const = default;
};

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f}; // pixels, origin bottom-left
    glm::vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Began;
};

// The editing keys that type no character and have no ASCII code (Backspace, Tab, Enter, Escape and
// Delete are keys by their ASCII codes: '\b', '\t', '\r', 27, 127).
enum class EditKey { Left, Right, Up, Down, Home, End, PageUp, PageDown, Count };

// One frame's input, taken at the start of the frame; every read during the frame sees it.
struct InputState {
    std::vector<Touch> touches; // in the order the touches began
    glm::vec2 mousePosition{0.f};
    bool mouseButtons[3] = {false, false, false};
    bool mouseButtonsDown[3] = {false, false, false}; // pressed this frame
    bool mouseButtonsUp[3] = {false, false, false};   // released this frame
    float dpi = 160.f;
    glm::vec2 screenSize{1080.f, 1920.f};
    // The screen's safe area: what an interface's controls should keep inside (canvases that fit it).
    ScreenInsets safeArea;
    // Keys by the ASCII code of what they type, lower case ('w', '1', ' '): held, and pressed this frame.
    static constexpr size_t kKeyCount = 128;
    std::bitset<kKeyCount> keysHeld;
    std::bitset<kKeyCount> keysDown;
    static constexpr size_t kEditKeyCount = static_cast<size_t>(EditKey::Count);
    std::bitset<kEditKeyCount> editKeysHeld;
    std::bitset<kEditKeyCount> editKeysDown;
    // F1 to F12 pressed this frame (index 0 is F1). The developer tools' keys: replays leave them out.
    static constexpr size_t kFunctionKeyCount = 12;
    std::bitset<kFunctionKeyCount> functionKeysDown;
    // The mouse wheel this frame, in notches (a touchpad gives fractions): y > 0 scrolls up, x > 0 to the
    // right, as the platform reports it, so a player's natural-scrolling setting holds.
    glm::vec2 scrollDelta{0.f};
    // What the keyboard typed this frame, UTF-8; only while text input is on.
    std::string text;
    // A text field has the keyboard: the keys that type characters are its own, so GetKey and
    // GetKeyDown leave them out (the editing keys and the raw bitsets still show them).
    bool textInputActive = false;
    // The platform asked the game to quit while this snapshot was taken (the window closed, Escape,
    // Back): the World stops after this frame.
    bool quitRequested = false;
    // The game lost the player's attention while this snapshot was taken: the window lost the
    // keyboard focus or was hidden or minimised, or the browser tab was left. Part of that frame only.
    bool focusLost = false;
    // Where a pointer is: the touch of that finger, or the mouse for a negative id (and for a finger
    // that has lifted, since the window layer moves the mouse with the first touch).
    glm::vec2 PointerPosition(int pointerId) const {
        if (pointerId >= 0)
            for (const Touch& touch : touches)
                if (touch.fingerId == pointerId)
                    return touch.position;
        return mousePosition;
    }
    // A finger is down or the primary button held.
    bool AnyPointerHeld() const { return !touches.empty() || mouseButtons[0]; }
    bool GetKey(char key) const { return ForGame(key) && keysHeld[Index(key)]; }
    bool GetKeyDown(char key) const { return ForGame(key) && keysDown[Index(key)]; }
    bool GetEditKey(EditKey key) const { return editKeysHeld[static_cast<size_t>(key)]; }
    bool GetEditKeyDown(EditKey key) const { return editKeysDown[static_cast<size_t>(key)]; }
    static bool InRange(char key) { return static_cast<unsigned char>(key) < kKeyCount; }
    static bool Types(char key) { return key >= ' ' && key <= '~'; }
    bool ForGame(char key) const { return InRange(key) && !(textInputActive && Types(key)); }
    static size_t Index(char key) {
        const unsigned char c = static_cast<unsigned char>(key);
        return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    }
};

// Produces the snapshot each frame: the window layer in a real run, a script in tests.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(InputState& state) = 0;
    // A text field took (true) or lost the keyboard: the window starts or stops its text events (and a
    // phone its on-screen keyboard). Off at start.
    virtual void SetTextInput(bool active) { textInput_ = active; }
    bool TextInput() const { return textInput_; }

private:
    bool textInput_ = false;
};

// Input that tests and the bot set directly; the previous frame's buttons and keys give the down/up
// edges. The wheel and typed text last one frame: each call adds to the next frame only.
// Over a window's own source, the window still reports its size, dots per inch, keys, typed text and
// quit requests, while the pointer (mouse, wheel and touches) is the script's: a bot plays in a real
// window.
class ScriptedInput final : public InputSource {
public:
    ScriptedInput() = default;
    explicit ScriptedInput(std::unique_ptr<InputSource> window) : window_(std::move(window)) {}

    void Poll(InputState& state) override;
    void SetTextInput(bool active) override;

    void SetMousePosition(glm::vec2 position) { next_.mousePosition = position; }
    void SetMouseButton(int button, bool held) { next_.mouseButtons[button] = held; }
    void SetTouches(std::vector<Touch> touches) { next_.touches = std::move(touches); }
    void SetDpi(float dpi) { next_.dpi = dpi; }
    void SetScreenSize(glm::vec2 size) { next_.screenSize = size; }
    void SetSafeArea(ScreenInsets insets) { next_.safeArea = insets; }
    void SetKey(char key, bool held) {
        if (InputState::InRange(key))
            next_.keysHeld[InputState::Index(key)] = held;
    }
    void SetEditKey(EditKey key, bool held) { next_.editKeysHeld[static_cast<size_t>(key)] = held; }
    // F`number` pressed in the next snapshot only.
    void PressFunctionKey(int number) {
        if (number >= 1 && number <= static_cast<int>(InputState::kFunctionKeyCount))
            next_.functionKeysDown[static_cast<size_t>(number - 1)] = true;
    }
    void Scroll(glm::vec2 notches) { next_.scrollDelta += notches; }
    // Typed only while text input is on, as a keyboard types.
    void TypeText(const std::string& utf8) { next_.text += utf8; }
    // The platform's quit event, as closing the window sends it: part of the next snapshot only.
    void RequestQuit() { next_.quitRequested = true; }
    // The window's focus loss, as switching to another window sends it: part of the next snapshot only.
    void LoseFocus() { next_.focusLost = true; }

private:
    std::unique_ptr<InputSource> window_;
    InputState next_;
    bool previousButtons_[3] = {false, false, false};
    std::bitset<InputState::kKeyCount> previousKeys_;
    std::bitset<InputState::kEditKeyCount> previousEditKeys_;
};

} // namespace engine
