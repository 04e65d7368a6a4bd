/*
 * Drives a LogConsole through the global Log and reads it back, either as the lines it holds or as
 * the ones its filters let through. Log keeps a recent history of its own, and a new console
 * begins with it, so a test that counts lines from nothing needs that history empty. The later
 * tests add scripted mouse and keyboard input, which takes effect as the world is stepped. Checks
 * on scrolling, focus and trimming therefore come after a step.
 */
#include "engine/devtools/LogConsole.h"

#include "engine/core/Log.h"
#include "tests/engine/devtools/DevToolsFixture.h"

#include <string>
#include <vector>

namespace engine {
namespace {

using volleytest::DevToolsTest;

// Reads the visible lines, so whatever the level switches or the text filter hide is absent from
// the result. The strings are copied, which lets the result outlive later changes to the console's
// own lines.
std::vector<std::string> Texts(const LogConsole& console) {
    std::vector<std::string> texts;
    for (const LogConsole::Line* line : console.VisibleLines())
        texts.push_back(line->text);
    return texts;
}

// The game's console comes with its scene, after the devices started: a warning such as "No sound: ..."
// written then was missing from it, and its header counted "Warnings (0)".
TEST_F(DevToolsTest, TheConsoleStartsWithWhatWasLoggedBeforeItAndListensUntilItIsDestroyed) {
    Log::Warning("No sound: no audio output can be opened");
    // The line break makes two rows of one message, so the two calls give three lines below.
    Log::Info("loading\nthe scene");
    // Frames pass between the messages and the console's creation. The frame of 0 checked below
    // therefore has to come from the moment of logging.
    world_.Step(2);
    LogConsole& console = world_.Add<LogConsole>("Console");
    // A second console stays alive after the first is destroyed and shows that the last message
    // was really delivered.
    LogConsole& witness = world_.Add<LogConsole>("Witness");
    EXPECT_EQ(Texts(console),
              (std::vector<std::string>{"No sound: no audio output can be opened", "loading", "the scene"}));
    EXPECT_EQ(console.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(console.Lines()[0].frame, 0) << "logged before the first frame";

    // The second argument is the message's context. It adds a "(" part to the text, so the check
    // further down looks for a fragment instead of the whole string.
    Log::Warning("during", &console.Owner());
    ASSERT_EQ(console.Lines().size(), 4u);
    EXPECT_EQ(console.Lines()[3].level, LogLevel::Warning);
    // No step lies between the message and this check, so the current frame count is the one the
    // line must carry.
    EXPECT_EQ(console.Lines()[3].frame, world_.GetTime().frameCount);
    EXPECT_NE(console.Lines()[3].text.find("during ("), std::string::npos)
        << "the context follows the message";
    EXPECT_EQ(console.Count(LogLevel::Warning), 2u);

    world_.Destroy(&console.Owner());
    // The step gives the world a frame to carry out the destruction before the next message is
    // logged.
    world_.Step(1);
    Log::Error("after"); // would write into the destroyed console if it still listened
    EXPECT_EQ(Texts(witness).back(), "after");
}

TEST_F(DevToolsTest, TheConsoleStartsWithOnlyTheLatestLinesOfALongStartUp) {
    // Twenty messages more than the history holds push out numbers 0 to 19. The first one left is
    // "early 20" and the last is the capacity plus 19.
    for (size_t i = 0; i < Log::kRecentCapacity + 20; ++i)
        Log::Info("early " + std::to_string(i));
    LogConsole& console = world_.Add<LogConsole>("Console");
    // This also needs the console's default capacity to be no smaller than the history, or the
    // console would trim what it is given.
    ASSERT_EQ(console.Lines().size(), Log::kRecentCapacity);
    EXPECT_EQ(console.Lines().front().text, "early 20");
    EXPECT_EQ(console.Lines().back().text, "early " + std::to_string(Log::kRecentCapacity + 19));
}

TEST_F(DevToolsTest, TheConsoleGathersLinesWhileItsObjectIsSwitchedOff) {
    SceneObject& object = world_.CreateObject("Console");
    // The object is switched off before the component is added, so the message is logged while the
    // console has yet to be active. It must still be there afterwards.
    object.SetActive(false);
    LogConsole& console = object.AddComponent<LogConsole>();
    Log::Error("while hidden");
    object.SetActive(true);
    world_.Step(1);
    EXPECT_EQ(Texts(console), std::vector<std::string>{"while hidden"});
}

TEST_F(DevToolsTest, TheConsoleKeepsTheNewestLinesUpToItsCapacity) {
    struct Case {
        int capacity;
        size_t kept;
    };
    // Capacities of 0 and -5 act as 1, so the newest line survives. The last case asks for more
    // than the maximum and must still hold all ten lines.
    for (const Case c : {Case{3, 3}, Case{0, 1}, Case{-5, 1}, Case{LogConsole::kMaxCapacity + 1, 10}}) {
        Log::ForgetRecent(); // each console starts empty, without the lines of the case before
        LogConsole& console = world_.Add<LogConsole>("Console");
        console.Capacity = c.capacity;
        for (int i = 0; i < 10; ++i)
            Log::Write(i % 2 ? LogLevel::Warning : LogLevel::Info, std::to_string(i));
        ASSERT_EQ(console.Lines().size(), c.kept) << "capacity " << c.capacity;
        EXPECT_EQ(console.Lines().back().text, "9");
        EXPECT_EQ(console.Lines().front().text, std::to_string(10 - c.kept));
        EXPECT_EQ(console.Dropped(), 10 - c.kept);
        EXPECT_EQ(console.Count(LogLevel::Info) + console.Count(LogLevel::Warning), c.kept)
            << "the level counts follow the lines that are dropped";
        // The console of this case has to be gone before the next one is made, so that a single
        // console listens at a time.
        world_.Destroy(&console.Owner());
        world_.Step(1);
    }
}

TEST_F(DevToolsTest, LoweringTheCapacityOfAShownConsoleTrimsItAtOnce) {
    LogConsole& console = world_.Add<LogConsole>("Console");
    for (int i = 0; i < 5; ++i)
        Log::Info(std::to_string(i));
    console.Capacity = 2;
    world_.Step(1);
    EXPECT_EQ(Texts(console), (std::vector<std::string>{"3", "4"}));
}

TEST_F(DevToolsTest, TheLevelFilterChoosesTheVisibleLines) {
    LogConsole& console = world_.Add<LogConsole>("Console");
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    struct Case {
        bool info, warnings, errors;
        std::vector<std::string> visible;
    };
    const Case cases[] = {
        {true, true, true, {"i", "w", "e"}}, {false, true, true, {"w", "e"}}, {false, false, true, {"e"}},
        {true, false, false, {"i"}},         {false, false, false, {}},
    };
    for (const Case& c : cases) {
        // Setting all three levels in every case keeps a case from depending on what the one
        // before left switched off.
        console.SetShows(LogLevel::Info, c.info);
        console.SetShows(LogLevel::Warning, c.warnings);
        console.SetShows(LogLevel::Error, c.errors);
        EXPECT_EQ(Texts(console), c.visible) << c.info << c.warnings << c.errors;
        EXPECT_EQ(console.Lines().size(), 3u) << "filtering hides, it does not drop";
    }
    // The last case hid every level, so the visible lines are empty already. Clearing is therefore
    // checked on the held lines and the counts.
    console.Clear();
    EXPECT_TRUE(console.Lines().empty());
    EXPECT_EQ(console.Count(LogLevel::Error), 0u);
}

// A console shown over the bottom of the screen, driven through the scripted mouse and keyboard.
class LogConsoleInputTest : public DevToolsTest {
protected:
    // The world belongs to the base class and so exists before the reference is bound. Two steps
    // give the console frames to be drawn in before a test asks for its rectangles.
    LogConsoleInputTest() : console(world_.Add<LogConsole>("Console")) { world_.Step(2); }

    // A point inside the list of lines, near the bottom of the window.
    glm::vec2 InLines() const {
        // The window is placed from the top of the screen, while the mouse counts from the bottom,
        // hence the flip. On a screen 600 high with a window from 360 to 580, the lower edge is 20
        // above the bottom and the point is at 50.
        const DevToolsPlacement window = console.DefaultPlacement({kWidth, kHeight});
        return {kWidth * 0.5f, kHeight - (window.position.y + window.size.y) + 30.f};
    }
    // Press and release fall in different frames, so the pressed state is seen for a frame and the
    // two make one click.
    void Click(glm::vec2 at) {
        world_.Input().SetMousePosition(at);
        world_.Input().SetMouseButton(0, true);
        world_.Step(1);
        world_.Input().SetMouseButton(0, false);
        world_.Step(2); // ImGui says it wants text a frame after the field became active
    }
    // The key is down for one frame and up for the next, so two taps of the same key count as two
    // presses.
    void Tap(char key) {
        world_.Input().SetKey(key, true);
        world_.Step(1);
        world_.Input().SetKey(key, false);
        world_.Step(1);
    }

    // The world owns the component; the reference holds only as long as its object is not
    // destroyed.
    LogConsole& console;
};

TEST_F(LogConsoleInputTest, TheWheelScrollsTheLinesAndAViewScrolledUpStaysPut) {
    for (int i = 0; i < 200; ++i)
        Log::Info("line " + std::to_string(i));
    // The wheel goes to what is under the mouse, so the pointer is put over the lines before any
    // scrolling.
    world_.Input().SetMousePosition(InLines());
    world_.Step(3);
    ASSERT_GT(console.ScrollMaxY(), 0.f) << "more lines than the window shows";
    EXPECT_EQ(console.ScrollY(), console.ScrollMaxY()) << "auto-scroll keeps the newest line in view";

    world_.Input().Scroll({0.f, 3.f});
    world_.Step(2);
    // The offset itself is saved, because a new line makes the scroll range longer and the
    // distance from the bottom would change even for a view that stays put.
    const float scrolledTo = console.ScrollY();
    EXPECT_LT(scrolledTo, console.ScrollMaxY()) << "the wheel turned up scrolls toward the oldest lines";
    Log::Info("a newer line");
    world_.Step(3);
    EXPECT_EQ(console.ScrollY(), scrolledTo) << "new lines do not pull a view scrolled up back down";

    // Far more than the range, so the view stops at the very bottom, which is what turns following
    // back on.
    world_.Input().Scroll({0.f, -1000.f});
    world_.Step(2);
    Log::Info("the newest line");
    world_.Step(3);
    EXPECT_EQ(console.ScrollY(), console.ScrollMaxY()) << "back at the bottom it follows again";

    // Mouse heights count from the bottom, so this point is 20 below the top of the screen,
    // outside the console.
    world_.Input().SetMousePosition({kWidth * 0.5f, kHeight - 20.f});
    world_.Input().Scroll({0.f, 3.f});
    world_.Step(3);
    EXPECT_EQ(console.ScrollY(), console.ScrollMaxY()) << "the wheel away from the console scrolls nothing";
}

TEST_F(LogConsoleInputTest, TypingIntoTheFilterFieldFiltersTheLinesAndTheKeysStayOutOfTheGame) {
    Log::Info("Arrow loosed");
    Log::Warning("goblin at the gate");
    Log::Error("arrows ran out");
    world_.Step(1);
    ASSERT_FALSE(world_.GetInputSource().TextInput()) << "off until a field takes the keyboard";

    Click(console.FilterFieldRect().Centre());
    ASSERT_TRUE(world_.GetInputSource().TextInput());
    world_.Input().TypeText("ARROW");
    world_.Step(1);
    EXPECT_EQ(console.Filter, "ARROW");
    EXPECT_EQ(Texts(console), (std::vector<std::string>{"Arrow loosed", "arrows ran out"}))
        << "any case matches";

    // Key state and typed text are separate scripted inputs. This presses the key without typing a
    // character, so the filter stays "ARROW" and two backspaces leave "ARR".
    world_.Input().SetKey('s', true);
    world_.Step(1);
    EXPECT_FALSE(world_.GetInput().GetKeyDown('s')) << "a key that types is the field's, not the game's";
    world_.Input().SetKey('s', false);
    Tap('\b');
    Tap('\b');
    EXPECT_EQ(console.Filter, "ARR") << "backspace deletes the last character";
    // The cursor moves from the end to before the last R, so the typed "o" lands between the two
    // and gives "ARoR".
    world_.Input().SetEditKey(EditKey::Left, true);
    world_.Step(1);
    world_.Input().SetEditKey(EditKey::Left, false);
    world_.Input().TypeText("o");
    world_.Step(1);
    EXPECT_EQ(console.Filter, "ARoR") << "typed where the arrow key moved the cursor";

    Click(InLines());
    EXPECT_FALSE(world_.GetInputSource().TextInput()) << "a click elsewhere lets go of the keyboard";
    world_.Input().TypeText("x");
    world_.Step(1);
    EXPECT_EQ(console.Filter, "ARoR");

    Click(console.FilterFieldRect().Centre());
    // The field must hold the keyboard here, or the check after hiding the console would pass
    // without anything having been let go.
    ASSERT_TRUE(world_.GetInputSource().TextInput());
    console.Owner().SetActive(false);
    world_.Step(1);
    EXPECT_FALSE(world_.GetInputSource().TextInput()) << "hiding the console lets go of the keyboard";
}

TEST_F(DevToolsTest, AMessageOfSeveralLinesBecomesRowsAndALongOneIsCut) {
    LogConsole& console = world_.Add<LogConsole>("Console");
    // The carriage return is dropped, the empty line between the two breaks is a row of its own,
    // and the break at the very end adds no row. That makes four.
    Log::Error("first\r\nsecond\n\nlast\n", &console.Owner());
    const std::vector<std::string> rows = Texts(console);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "first");
    EXPECT_EQ(rows[1], "second");
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(rows[3].rfind("last (", 0), 0u) << "the context goes on the last row only";

    // Empties the console so that the next message is the one at index 0.
    console.Clear();
    std::string accents;
    // The loop makes twice the allowed number of bytes, all in one row.
    for (size_t i = 0; i < LogConsole::kMaxLineBytes; ++i)
        accents += "\xC3\xA9"; // é, two bytes
    Log::Info(accents);
    ASSERT_EQ(console.Lines().size(), 1u);
    const std::string& text = console.Lines()[0].text;
    EXPECT_LE(text.size(), LogConsole::kMaxLineBytes);
    // Guards the subtractions below, which would wrap around on a shorter text.
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.substr(text.size() - 3), "...");
    // A whole é before the three dots puts 0xC3 fifth from the end and 0xA9 fourth. A cut inside
    // the character would leave 0xC3 fourth and 0xA9 fifth.
    EXPECT_EQ(static_cast<unsigned char>(text[text.size() - 5]), 0xC3u) << "cut between characters";
}

} // namespace
} // namespace engine
