#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "tests/support/XvfbServer.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace engine {
namespace {

// The window's own input, fed SDL events as the platform would send them.
class XvfbSdlInputTest : public volleytest::XvfbTest {
protected:
    void SetUp() override {
        XvfbTest::SetUp();
        // A skip or a fatal failure in the base only leaves the base's SetUp, so it is asked for
        // here before a window is opened without a display.
        if (IsSkipped() || HasFatalFailure())
            return;
        WindowOptions options;
        options.size = {200, 200};
        options.hidden = true;
        window_.emplace(options);
        input_.emplace(*window_);
        input_->SetOnQuit([this] { ++quits_; });
        Poll(); // what the window sent when it opened
    }
    void TearDown() override {
        // The input was built on the window, so it goes first. After a skipped SetUp both are
        // empty and reset does nothing.
        input_.reset();
        window_.reset();
    }

    // Returns the same object each time, so a reference kept from an earlier call shows the newest
    // frame.
    const InputState& Poll() {
        input_->Poll(state_);
        return state_;
    }
    static void Wheel(float x, float y, bool flipped = false) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // The whole-number fields drop the fraction, so 0.5 becomes 0; it survives only in the
        // precise fields.
        e.wheel.x = static_cast<Sint32>(x);
        e.wheel.y = static_cast<Sint32>(y);
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    }
    static void Type(const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the buffer; as the event starts zeroed, the text
        // always ends in a zero.
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        SDL_PushEvent(&e);
    }
    static void Key(SDL_Keycode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    std::optional<Window> window_;
    std::optional<SdlInput> input_;
    InputState state_;
    int quits_ = 0;
};

// The desktop pauses a level as the page does when the player leaves: the window losing the keyboard,
// hidden or minimised is the frame's focus loss, for that frame only. SDL 2 gives no safe area.
TEST_F(XvfbSdlInputTest, LeavingTheWindowIsAFocusLossForOneFrameAndTheWholeWindowIsSafe) {
    for (const Uint8 what : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
        SCOPED_TRACE(static_cast<int>(what));
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window_->Handle());
        SDL_PushEvent(&e);
        EXPECT_TRUE(Poll().focusLost);
        EXPECT_FALSE(Poll().focusLost);
    }
    EXPECT_EQ(Poll().safeArea, ScreenInsets{});
}

TEST_F(XvfbSdlInputTest, TheWheelAddsUpWithinAFrameAndLastsOneFrame) {
    Wheel(0.f, -1.f);
    Wheel(0.5f, -1.f);
    // -1 and -1 add up to -2, and the half step sideways is not rounded away.
    EXPECT_EQ(Poll().scrollDelta, glm::vec2(0.5f, -2.f));
    // Natural scrolling is kept as the platform reports it: scrolled content follows the player's setting.
    Wheel(0.f, 1.f, true);
    EXPECT_EQ(Poll().scrollDelta, glm::vec2(0.f, 1.f));
    EXPECT_EQ(Poll().scrollDelta, glm::vec2(0.f));
}

TEST_F(XvfbSdlInputTest, TextArrivesOnlyWhileTextInputIsOnAndEscapeThenLeavesTheGameRunning) {
    EXPECT_FALSE(SDL_IsTextInputActive()) << "off until a field takes the keyboard";
    Type("lost");
    EXPECT_EQ(Poll().text, "");

    input_->SetTextInput(true);
    EXPECT_TRUE(SDL_IsTextInputActive());
    // A character of two UTF-8 bytes, then a second event: the frame's text must be both, joined
    // in order.
    Type("h\xC3\xA9");
    Type("!");
    Key(SDLK_LEFT, true);
    Key(SDLK_ESCAPE, true);
    const InputState& typing = Poll();
    EXPECT_EQ(typing.text, "h\xC3\xA9!");
    EXPECT_TRUE(typing.GetEditKeyDown(EditKey::Left));
    // 27 is the ASCII code of Escape. These checks must stay ahead of the next Poll, which
    // overwrites what typing refers to.
    EXPECT_TRUE(typing.keysDown[27]) << "the field gets its Escape";
    EXPECT_EQ(quits_, 0) << "Escape in a text field does not quit";
    EXPECT_EQ(Poll().text, "");
    Key(SDLK_LEFT, false);
    // Releases the key, so the Escape further down is a new press.
    Key(SDLK_ESCAPE, false);
    EXPECT_FALSE(Poll().GetEditKey(EditKey::Left));

    input_->SetTextInput(false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    Key(SDLK_ESCAPE, true);
    // The quit callback runs inside Poll, so the count is read after it.
    Poll();
    EXPECT_EQ(quits_, 1) << "without a text field Escape asks to quit";
}

} // namespace
} // namespace engine
