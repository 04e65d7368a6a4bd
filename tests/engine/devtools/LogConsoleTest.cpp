#include "engine/devtools/LogConsole.h"

#include "engine/core/Log.h"
#include "tests/engine/devtools/DevToolsFixture.h"

#include <string>
#include <vector>

namespace engine {
namespace {

using volleytest::DevToolsTest;

std::vector<std::string> Texts(const LogConsole& console) {
    std::vector<std::string> texts;
    for (const LogConsole::Line* line : console.VisibleLines())
        texts.push_back(line->text);
    return texts;
}

TEST_F(DevToolsTest, TheConsoleListensFromItsCreationUntilItIsDestroyed) {
    Log::Info("before");
    LogConsole& console = world_.Add<LogConsole>("Console");
    LogConsole& witness = world_.Add<LogConsole>("Witness");
    Log::Warning("during", &console.Owner());
    ASSERT_EQ(console.Lines().size(), 1u) << "nothing from before the console existed";
    EXPECT_EQ(console.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(console.Lines()[0].frame, world_.GetTime().frameCount);
    EXPECT_NE(console.Lines()[0].text.find("during ("), std::string::npos)
        << "the context follows the message";

    world_.Destroy(&console.Owner());
    world_.Step(1);
    Log::Error("after"); // would write into the destroyed console if it still listened
    EXPECT_EQ(Texts(witness).back(), "after");
}

TEST_F(DevToolsTest, TheConsoleGathersLinesWhileItsObjectIsSwitchedOff) {
    SceneObject& object = world_.CreateObject("Console");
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
    for (const Case c : {Case{3, 3}, Case{0, 1}, Case{-5, 1}, Case{LogConsole::kMaxCapacity + 1, 10}}) {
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
        console.SetShows(LogLevel::Info, c.info);
        console.SetShows(LogLevel::Warning, c.warnings);
        console.SetShows(LogLevel::Error, c.errors);
        EXPECT_EQ(Texts(console), c.visible) << c.info << c.warnings << c.errors;
        EXPECT_EQ(console.Lines().size(), 3u) << "filtering hides, it does not drop";
    }
    console.Clear();
    EXPECT_TRUE(console.Lines().empty());
    EXPECT_EQ(console.Count(LogLevel::Error), 0u);
}

TEST_F(DevToolsTest, AMessageOfSeveralLinesBecomesRowsAndALongOneIsCut) {
    LogConsole& console = world_.Add<LogConsole>("Console");
    Log::Error("first\r\nsecond\n\nlast\n", &console.Owner());
    const std::vector<std::string> rows = Texts(console);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], "first");
    EXPECT_EQ(rows[1], "second");
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(rows[3].rfind("last (", 0), 0u) << "the context goes on the last row only";

    console.Clear();
    std::string accents;
    for (size_t i = 0; i < LogConsole::kMaxLineBytes; ++i)
        accents += "\xC3\xA9"; // é, two bytes
    Log::Info(accents);
    ASSERT_EQ(console.Lines().size(), 1u);
    const std::string& text = console.Lines()[0].text;
    EXPECT_LE(text.size(), LogConsole::kMaxLineBytes);
    ASSERT_GE(text.size(), 5u);
    EXPECT_EQ(text.substr(text.size() - 3), "...");
    EXPECT_EQ(static_cast<unsigned char>(text[text.size() - 5]), 0xC3u) << "cut between characters";
}

} // namespace
} // namespace engine
