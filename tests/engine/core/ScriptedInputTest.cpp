/*
 * Scripts wheel, text and key events into a TestWorld and reads back the input state each Step
 * publishes. Events queue until the next Step, and the text-input switch held by the input source
 * decides whether characters arrive and which keys the game may see.
 */
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ScriptedInputTest, TheWheelAndTypedTextLastOneFrameAndTextNeedsTextInput) {
    TestWorld world;
    world.Input().Scroll({0.f, 2.f});
    world.Input().Scroll({1.f, -0.5f});
    world.Input().TypeText("ignored");
    world.Step(1);
    EXPECT_EQ(world.GetInput().scrollDelta, glm::vec2(1.f, 1.5f)) << "turns within a frame add up";
    EXPECT_EQ(world.GetInput().text, "") << "nothing types while no text field has the keyboard";
    world.Step(1);
    EXPECT_EQ(world.GetInput().scrollDelta, glm::vec2(0.f));

    // The earlier "ignored" was dropped rather than held back: after the switch the text is
    // exactly "é!", the two calls joined in order.
    world.GetInputSource().SetTextInput(true);
    world.Input().TypeText("é");
    world.Input().TypeText("!");
    world.Step(1);
    EXPECT_EQ(world.GetInput().text, "é!");
    EXPECT_TRUE(world.GetInput().textInputActive);
    world.Step(1);
    EXPECT_EQ(world.GetInput().text, "");
}

TEST(ScriptedInputTest, WhileATextFieldHasTheKeyboardTheKeysThatTypeAreNotTheGames) {
    TestWorld world;
    world.Input().SetKey('n', true);
    world.Input().SetKey('\b', true);
    world.Input().SetEditKey(EditKey::Left, true);
    world.GetInputSource().SetTextInput(true);
    world.Step(1);
    const InputState& input = world.GetInput();
    // The getters hide 'n' because it types a character, while the raw keysDown array still
    // records it. Backspace and the arrow type nothing, so they pass through.
    EXPECT_FALSE(input.GetKeyDown('n'));
    EXPECT_FALSE(input.GetKey('n'));
    EXPECT_TRUE(input.keysDown[InputState::Index('n')]) << "the field itself still sees the key";
    EXPECT_TRUE(input.GetKeyDown('\b'));
    EXPECT_TRUE(input.GetEditKeyDown(EditKey::Left));

    world.GetInputSource().SetTextInput(false);
    world.Step(1);
    EXPECT_TRUE(world.GetInput().GetKey('n'));
    EXPECT_FALSE(world.GetInput().GetKeyDown('n')) << "held since the frame before";
    EXPECT_FALSE(world.GetInput().GetEditKeyDown(EditKey::Left));
    EXPECT_TRUE(world.GetInput().GetEditKey(EditKey::Left));
}

} // namespace
} // namespace engine
