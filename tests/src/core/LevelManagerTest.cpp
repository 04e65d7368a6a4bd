/*
 * Drives the level manager through its lifecycle with short scripts of operation names and
 * compares what each script leaves behind: the event trace, the analytics reports and the
 * key-value store. A trace line reads event, state, level and number of reports so far, so
 * "Win:Won:L1:r2" shows what a callback could already see when it ran. The table-driven lifecycle
 * tests build a new game per case, which keeps one script's store and reports out of the next.
 * Where persistence matters, a test ends the run by a quit, or copies the store's files while the
 * world is still open, and reads the data back afterwards.
 */
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "src/support/GameCoreFixture.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

using namespace arcade;
using volleytest::GameCoreFixture;
using Lines = std::vector<std::string>;

namespace {

// Joins the test framework's fixture to the game's own, so a test body can use world, level, score
// and trace as plain members.
class LevelLifecycle : public testing::Test, public GameCoreFixture {};

// Records the end of the update phases, to place the end-of-frame event after them.
class LatePhaseProbe : public Component {
public:
    // OnLateUpdate dereferences this without a check, so it has to be set before the first frame
    // is stepped, and the vector must outlive the component.
    std::vector<std::string>* trace = nullptr;
    void OnLateUpdate() override { trace->push_back("late@" + std::to_string(Time::frameCount())); }
};

TEST_F(LevelLifecycle, CreationReadsTheStoredLevelAndTheFirstFrameInitialises) {
    world.Store().SetInt("Level", 7);
    // A rate other than the 60 expected below, so that check can only pass if something in the
    // first frames sets the rate.
    world.GetTime().targetFrameRate = 30;
    CreateManagers();
    TraceEvents();
    // The probe writes into the same trace as the level's events, so its "late@N" lines show on
    // which side of a frame's late updates each event falls.
    world.Add<LatePhaseProbe>("Probe").trace = &trace;

    EXPECT_EQ(level->Level(), 7);
    EXPECT_TRUE(level->IsPlaying()) << "the zero value until the first frame";
    EXPECT_TRUE(trace.empty()) << "reading the stored level raises nothing";

    // Init lands before late@1 and Awake between late@1 and late@2, so initialising happens within
    // the first frame's updates and Awake is held back until they are over.
    world.Step(2);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    EXPECT_TRUE(level->IsNotPlaying());
    EXPECT_EQ(trace, (Lines{"Init:NotPlaying:L7:r0", "late@1", "Awake:NotPlaying:L7:r0", "late@2"}));
}

TEST_F(LevelLifecycle, AWonLevelRunsEveryEffectInItsOrderAndStoresTheNextLevel) {
    StartGame();
    score->SetScore(3);
    Play("Start");
    // r0 shows that the GameStarted report is not there yet either: the callbacks run first, and
    // the report and the state change are both in place once Play returns.
    EXPECT_EQ(trace, (Lines{"Start:NotPlaying:L1:r0"})) << "callbacks of OnLevelStart still see NotPlaying";
    EXPECT_TRUE(level->IsPlaying());
    ASSERT_EQ(Reports().size(), 1u);
    // The whole record is compared as text, so the sequence number, the timestamp format and the
    // order of the keys are fixed by this check as well.
    EXPECT_EQ(Reports()[0].ToJson().dump(),
              R"({"sequence":1,"time":"2026-01-01T12:00:00.016Z","report":"GameStarted","level":"1"})");

    trace.clear();
    Play("Win");
    EXPECT_EQ(trace, (Lines{"Win:Won:L1:r2"})) << "the report and the state come before OnLevelWin";
    EXPECT_EQ(Reports()[1].content.dump(),
              R"({"levelComplete":true,"score":3.0,"level":"1","properties":{}})");
    EXPECT_FALSE(world.Store().HasKey("Level")) << "the level advances only on completion";

    trace.clear();
    Play("Complete");
    // The level moves between the first two events: Complete callbacks still see Won and L1, while
    // LevelChange and Init already see NotPlaying and L2. Code that needs the finished level's
    // number has to listen to Complete.
    EXPECT_EQ(trace, (Lines{"Complete:Won:L1:r2", "LevelChange:NotPlaying:L2:r2", "Init:NotPlaying:L2:r2"}));
    EXPECT_EQ(world.Store().GetInt("Level"), 2);

    trace.clear();
    // Awake needs one more frame after the completion, as it does after the first initialisation.
    world.Step(1);
    EXPECT_EQ(trace, (Lines{"Awake:NotPlaying:L2:r2"}));
}

TEST_F(LevelLifecycle, ALostLevelReportsItBeforeOnLevelLoseAndKeepsTheLevel) {
    StartGame();
    // Next only marks an advance here and leaves the level at 1. If Lose did not clear that mark,
    // the Complete below would move to L2 and add a LevelChange line.
    Play("Start Next");
    trace.clear();
    Play("Lose");
    EXPECT_EQ(trace, (Lines{"Lose:Lost:L1:r2"}));
    EXPECT_EQ(Reports()[1].content.dump(),
              R"({"levelComplete":false,"score":0.0,"level":"1","properties":{}})");

    trace.clear();
    Play("Complete");
    EXPECT_EQ(trace, (Lines{"Complete:Lost:L1:r2", "Init:NotPlaying:L1:r2"}))
        << "losing cleared the advance marked before";
}

TEST_F(LevelLifecycle, OperationsOutsideTheirStateDoNothingAndReportNothing) {
    struct Case {
        const char* script;
        Lines events; // event names, in order
        size_t reports;
    };
    // A refused operation leaves neither an event nor a report. "Start Win Win" therefore ends
    // with two reports, one for the start and one for the first win.
    const Case cases[] = {
        {"Start Start", {"Start"}, 1},
        {"Start Win Win", {"Start", "Win"}, 2},
        {"Start Win Lose", {"Start", "Win"}, 2},
        {"Start Lose Win", {"Start", "Lose"}, 2},
        {"Win Lose", {}, 0},                      // not playing yet
        {"Start Win Start", {"Start", "Win"}, 2}, // a won level must be completed first
        {"Pause Start", {"Pause"}, 0},            // paused is not NotPlaying
        {"Start Pause Resume Win", {"Start", "Pause", "Resume", "Win"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GameCoreFixture game;
        game.StartGame();
        game.Play(c.script);
        Lines events;
        // Keeps the part before the first colon, so "Start:NotPlaying:L1:r0" becomes "Start". The
        // states and counts in the rest of the line are checked by other tests.
        for (const std::string& line : game.trace)
            events.push_back(line.substr(0, line.find(':')));
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(game.Reports().size(), c.reports);
    }
}

TEST_F(LevelLifecycle, AdvancingFollowsTheWinFlagAndTheImmediateMoves) {
    struct Case {
        bool goToNextLevelOnLevelWin;
        const char* script;
        int level;
        int levelChanges;
    };
    // The immediate moves act at once and each one that succeeds is announced: "NextNow NextNow
    // PreviousNow" goes from 1 to 2, 3 and back to 2, which gives level 2 after three changes.
    const Case cases[] = {
        {true, "Start Win Complete", 2, 1},
        {false, "Start Win Complete", 1, 0},
        {true, "Start Win PreviousNow Complete", 1,
         0}, // at level 1 the step back is ignored but clears the advance
        {true, "NextNow NextNow PreviousNow", 2, 3},
        {true, "Next Complete Complete", 2, 1}, // a marked advance is taken once
        {true, "Start Win Restart", 2, 1},      // and the restart starts the next level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GameCoreFixture game;
        game.StartGame(c.goToNextLevelOnLevelWin);
        game.Play(c.script);
        EXPECT_EQ(game.level->Level(), c.level);
        // The default of 1 covers the scripts that never move the level and so may leave the key
        // unwritten.
        EXPECT_EQ(game.world.Store().GetInt("Level", 1), c.level);
        EXPECT_EQ(std::count_if(game.trace.begin(), game.trace.end(),
                                [](const std::string& l) { return l.starts_with("LevelChange"); }),
                  c.levelChanges);
    }
}

TEST_F(LevelLifecycle, RestartAfterAWinStartsTheNextLevelAndReportsIt) {
    StartGame();
    Play("Start Win Restart");
    EXPECT_TRUE(level->IsPlaying());
    // The three reports are the first start, the win and the second start. The size is asserted
    // because the lines below index the last of them.
    ASSERT_EQ(Reports().size(), 3u);
    EXPECT_EQ(Reports()[2].kind, "GameStarted");
    EXPECT_EQ(Reports()[2].content.dump(), R"({"level":"2"})");
}

TEST_F(LevelLifecycle, QuittingStoresAndReportsByState) {
    struct Case {
        const char* name;
        bool goToNextLevelOnLevelWin;
        const char* script;
        int storedLevel; // 0: nothing stored
        Lines reportsAddedByQuit;
    };
    // Quitting during play is reported as a game not completed, with the score reached so far. The
    // other states add no report, but an advance still waiting is carried out: "Start Win" stores
    // 2 although Complete never ran. After a completed win the stored level is 2 and not 3, so the
    // advance is not taken again.
    const Case cases[] = {
        {"on the start screen", true, "", 0, {}},
        {"while playing",
         true,
         "Start Score3",
         0,
         {R"({"levelComplete":false,"score":3.0,"level":"1","properties":{}})"}},
        {"paused", true, "Start Pause", 0, {}},
        {"on the win screen", true, "Start Win", 2, {}},
        {"on the win screen without advancing", false, "Start Win", 0, {}},
        {"on the lose screen", true, "Start Lose", 0, {}},
        {"with an advance marked on the start screen", true, "Next", 2, {}},
        {"after a completed win", true, "Start Win Complete", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameCoreFixture game;
        game.StartGame(c.goToNextLevelOnLevelWin);
        game.Play(c.script);
        // Counted before the quit, because the reports read back afterwards hold the earlier ones
        // too, and those from this index on are what the quit added.
        const size_t before = game.Reports().size();
        const auto after = game.QuitAndReopen();
        // Level 0 can stand for "nothing stored" because the manager refuses levels below 1.
        EXPECT_EQ(after.hasLevel ? after.level : 0, c.storedLevel);
        Lines added;
        for (size_t i = before; i < after.reports.size(); ++i)
            added.push_back(after.reports[i].content.dump());
        EXPECT_EQ(added, c.reportsAddedByQuit);
        EXPECT_EQ(after.reports.size(), before + c.reportsAddedByQuit.size())
            << "every earlier report is kept";
    }
}

TEST_F(LevelLifecycle, QuittingBeforeTheFirstFrameReportsNoGame) {
    CreateManagers();
    // The state already reads as playing before the first frame, so a quit that looked at the
    // state alone would report a game nobody started.
    ASSERT_TRUE(level->IsPlaying());
    const auto after = QuitAndReopen();
    EXPECT_TRUE(after.reports.empty());
}

TEST_F(LevelLifecycle, OnLevelAwakeRaisesTheCallbacksItHeldWhenTheLevelWasInitialised) {
    StartGame();
    Play("Complete");
    int lateCalls = 0;
    // The callbacks for the coming Awake were fixed when Complete initialised the level, so this
    // one misses the raise in the next frame and first takes part after the second Complete.
    level->OnLevelAwake().Add([&] { ++lateCalls; });
    world.Step(1);
    EXPECT_EQ(lateCalls, 0) << "added after CompleteLevel returned";
    Play("Complete");
    world.Step(1);
    EXPECT_EQ(lateCalls, 1);
}

TEST_F(LevelLifecycle, ProgressIsClampedAndAnnouncedOnEveryAssignment) {
    StartGame();
    int changes = 0;
    level->OnProgressChange().Add([&] { ++changes; });
    // The pair 0.25 appears twice to show that an unchanged value is announced again, giving five
    // changes for five assignments. NaN compares false with both bounds, so a clamp made only of
    // comparisons would let it through; here it has to become 0.
    const std::pair<float, float> cases[] = {
        {1.5f, 1.f},
        {-0.2f, 0.f},
        {0.25f, 0.25f},
        {0.25f, 0.25f},
        {std::numeric_limits<float>::quiet_NaN(), 0.f},
    };
    for (const auto& [value, expected] : cases) {
        level->UpdateProgress(value);
        EXPECT_FLOAT_EQ(level->Progress(), expected) << value;
    }
    EXPECT_EQ(changes, 5);
}

TEST_F(LevelLifecycle, LevelsBelowOneAreIgnoredWithoutAWriteOrAnEvent) {
    StartGame();
    // 0 is the value just below the lowest valid level, and the lowest int is one that would
    // overflow if it were decremented.
    for (int bad : {0, -3, std::numeric_limits<int>::min()}) {
        level->SetLevel(bad);
        level->GoToLevelImmediate(bad);
    }
    EXPECT_EQ(level->Level(), 1);
    EXPECT_FALSE(world.Store().HasKey("Level"));
    EXPECT_TRUE(trace.empty());
    // A valid level on the same path does write and announce, which shows that the silence above
    // came from the values and not from the state of the game.
    level->GoToLevelImmediate(5);
    EXPECT_EQ(world.Store().GetInt("Level"), 5);
    EXPECT_EQ(trace, (Lines{"LevelChange:NotPlaying:L5:r0"}));
}

// A damaged or edited store can hold any number under "Level": one the tracker would refuse is a bad
// level, and the game starts at level 1 rather than at a number whose successor does not exist.
TEST(LevelTrackerStore, AStoredLevelOutOfRangeIsIgnoredAndTheHighestOneDoesNotOverflow) {
    constexpr int kMax = std::numeric_limits<int>::max();
    // The highest level accepted is kMax - 1. From kMax - 2 a step still reaches it, but from kMax
    // - 1 the step is refused and the level stays where it is.
    const struct {
        int stored;
        int levelAtStart;
        int afterNext;
    } cases[] = {
        {7, 7, 8},
        {0, 1, 2},
        {-5, 1, 2},
        {std::numeric_limits<int>::min(), 1, 2},
        {kMax, 1, 2},
        {kMax - 1, kMax - 1, kMax - 1},
        {kMax - 2, kMax - 2, kMax - 1},
    };
    for (const auto& c : cases) {
        GameCoreFixture game;
        game.world.Store().SetInt("Level", c.stored);
        game.CreateManagers();
        EXPECT_EQ(game.level->Level(), c.levelAtStart) << c.stored;
        game.world.Step(1);
        game.level->GoToNextLevelImmediate();
        EXPECT_EQ(game.level->Level(), c.afterNext) << c.stored;
        // A refused step writes nothing, so in the kMax - 1 case the store must still hold the
        // number put there at the start.
        EXPECT_EQ(game.world.Store().GetInt("Level"), c.afterNext == c.levelAtStart ? c.stored : c.afterNext)
            << c.stored;
    }
}

TEST_F(LevelLifecycle, ContentCanSetTheWinFlagAndCallTheLifecycleByName) {
    CreateManagers();
    world.Step(1);
    const TypeInfo* type = TypeRegistry::Find("LevelManager");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(FieldsOf(*level).Find("GoToNextLevelOnLevelWin"), nullptr);
    // The order matters: a win counts only while playing, and completing advances only after a
    // win. Level 2 is reached only if each of the three calls found by name took effect.
    for (const char* op : {"StartLevel", "WinLevel", "CompleteLevel"})
        type->FindOperation(op)->operator()(*level, Value{});
    EXPECT_EQ(level->Level(), 2);
}

// The data a SIGKILL would leave: the store's file and its write-ahead log as the last frame committed
// them, copied while the world still holds them open.
std::filesystem::path CopyAsKilled(const engine::TestWorld& world, const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    // Commits can still sit in the log without having reached the main file, so copying the main
    // file alone could lose the last frames.
    for (const char* suffix : {"", "-wal"}) {
        std::filesystem::path file = world.StorePath();
        // On a path, += appends to the file name itself, while / would add a directory level.
        file += suffix;
        if (std::filesystem::exists(file))
            std::filesystem::copy_file(file, to / file.filename());
    }
    return to;
}

TEST_F(LevelLifecycle, ARunKilledBeforeCompletingAWinAdvancesAtTheNextStartAndReportsNothingMore) {
    struct Case {
        const char* script;
        int levelAtNextStart;
    };
    const Case cases[] = {
        {"Start Win", 2},          // killed on the win screen
        {"Next", 2},               // an advance marked on the start screen
        {"Start Win Complete", 2}, // taken once, not twice
        {"Start Lose", 1},
        {"Start Win Start", 2}, // a second start is refused and changes nothing
        {"Start", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GameCoreFixture killed;
        killed.StartGame();
        killed.Play(c.script);
        // The copy can hold only what a frame has committed, so one more frame is run to get the
        // script's last writes to disk.
        killed.world.Step(1);
        const size_t reports = killed.Reports().size();
        // Inside the killed world's own directory, which outlives the next world.
        const auto dataDir = CopyAsKilled(killed.world, killed.world.TempDir() / "next");

        // The next world opens the copy while the killed one is still alive, so nothing the killed
        // world does on its destruction can reach this data.
        engine::TestWorld next(engine::TestWorldOptions{.dataDir = dataDir});
        SceneObject& managers = next.CreateObject("Managers");
        managers.AddComponent<ScoreManager>();
        auto& level = managers.AddComponent<LevelManager>();
        // Checked before any frame is stepped: the advance left behind is already taken when the
        // component is created.
        EXPECT_EQ(level.Level(), c.levelAtNextStart);
        next.Step(1);
        // The marker has to go once its advance is taken, or the following start would advance a
        // second time.
        EXPECT_FALSE(next.Store().HasKey(LevelManager::ADVANCE_PENDING_PLAYER_PREFS_KEY));
        EXPECT_EQ(AnalyticsOutbox(next.Store().GetDatabase()).ReadAll().size(), reports);
        next.Quit();
        engine::KeyValueStore reopened(next.StorePath());
        EXPECT_EQ(reopened.GetInt("Level", 1), c.levelAtNextStart) << "a normal quit adds no second advance";
    }
}

TEST_F(LevelLifecycle, AStaleAdvanceMarkerIsDroppedWithoutMovingTheLevel) {
    world.Store().SetInt("Level", 3);
    // A marker of 2 beside a stored level of 3 does not belong to that level. It must not move the
    // level, and it must be removed at creation so that it cannot match at some later start.
    world.Store().SetInt(LevelManager::ADVANCE_PENDING_PLAYER_PREFS_KEY, 2);
    CreateManagers();
    EXPECT_EQ(level->Level(), 3);
    EXPECT_FALSE(world.Store().HasKey(LevelManager::ADVANCE_PENDING_PLAYER_PREFS_KEY));
}

} // namespace
