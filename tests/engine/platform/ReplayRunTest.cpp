/*
 * Runs the whole program in-process through Application::Run and checks that a recorded run can be
 * played back frame for frame. A test records 60 headless frames while a bot component presses the
 * pointer, then clears presses_ and replays, so the presses can come from the replay alone. The
 * presses push a ball and count in the store, which gives the frame hashes something to disagree
 * about. Exit status carries the verdict: 0 for agreement, 1 for runs that part, 2 for a refused
 * file or command line.
 */
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/ReplayFile.h"
#include "engine/core/TempContent.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "tests/support/ScopedVariable.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Kicks its ball in a random direction on every press, as hard as the store's "Strength" says, and
// counts the kicks in the store.
class Kicker : public Component {
public:
    void OnUpdate() override {
        // Reacts to the frame the button goes down, not to its being held: Presser holds it over
        // frames 10 and 11, and that counts as one kick.
        if (!World::Current().GetInput().mouseButtonsDown[0])
            return;
        KeyValueStore& store = World::Current().Store();
        // The strength scales the length of the drawn direction and leaves the number of draws
        // alone, so runs of different strength keep the same random state.
        GetComponent<RigidBody>()->AddForce(Random::OnUnitSphere() * float(store.GetInt("Strength", 1)),
                                            ForceMode::Impulse);
        store.SetInt("Kicks", store.GetInt("Kicks") + 1);
    }
};
ENGINE_COMPONENT(Kicker);

// Presses the pointer on a few frames, as a bot would: only in the recorded run.
class Presser : public Component {
public:
    void OnUpdate() override {
        // A cast to a reference throws std::bad_cast if the world's input source is not a
        // ScriptedInput.
        auto& input = dynamic_cast<ScriptedInput&>(World::Current().GetInputSource());
        ++frame;
        // The counter has already gone up, so the first update is frame 1. Frames 10 and 11 make
        // one held press and frame 40 a second, which gives the two kicks the tests count.
        input.SetMouseButton(0, frame == 10 || frame == 11 || frame == 40);
        // Moves the pointer a pixel a frame, so the input to be recorded changes even on frames
        // without a press.
        input.SetMousePosition({float(frame), 5.f});
    }
    int frame = 0;
};
ENGINE_COMPONENT(Presser);

// A phone of 1170 x 2532 pixels with a notch above and a home bar below; turned, as a landscape game's
// page reads them again, the insets move.
constexpr glm::vec2 kPhone{1170.f, 2532.f};
// These two must differ from each other and from empty insets, or the list of kept insets in the
// phone test would come out shorter than three.
constexpr ScreenInsets kNotch{0.f, 0.f, 102.f, 141.f};
constexpr ScreenInsets kTurned{0.f, 0.f, 63.f, 300.f};

// On a notched phone (only in the recorded run): taps the button named "Jump" where it is drawn,
// twice, the insets changing between the taps.
class NotchedPhoneBot : public Component {
public:
    void OnUpdate() override {
        auto& input = dynamic_cast<ScriptedInput&>(World::Current().GetInputSource());
        ++frame;
        if (frame == 1) {
            input.SetScreenSize(kPhone);
            input.SetSafeArea(kNotch);
        }
        // Falls between the taps on frames 10 and 35, leaving the layout ten frames to follow the
        // new insets before the second tap is aimed.
        if (frame == 25)
            input.SetSafeArea(kTurned);
        if (frame == 10 || frame == 35) {
            // The aim is read from the button's corners on the frame of the tap, so it follows
            // wherever the insets have moved it. Corners 0 and 2 lie opposite each other, and
            // their midpoint is the button's centre.
            const auto corners =
                World::Current().FindFirst<Button>()->GetComponent<RectTransform>()->GetWorldCorners();
            input.SetMousePosition({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
        }
        // Each tap is held for two frames and let go on the third, so the button sees a press and
        // a release.
        input.SetMouseButton(0, frame == 10 || frame == 11 || frame == 35 || frame == 36);
    }
    int frame = 0;
};
ENGINE_COMPONENT(NotchedPhoneBot);

// Gives each test a temporary content folder, a program configuration and helpers to record, run
// and read back the store. The members are destroyed in reverse order, so the content variable
// goes before the folder it points to.
class ReplayRunTest : public ::testing::Test {
protected:
    ReplayRunTest() {
        config_.contentDirVariable = "REPLAY_RUN_TEST_CONTENT_DIR";
        // The lambda reads presses_ through `this` each time a run starts, so a test can drop the
        // bot between two runs by clearing the flag.
        config_.onStart = [this](World& world, const ApplicationOptions&) {
            SceneObject& ball = world.CreateObject("Ball");
            ball.AddComponent<RigidBody>();
            ball.AddComponent<SphereCollider>();
            ball.AddComponent<Kicker>();
            if (presses_)
                world.CreateObject("Bot").AddComponent<Presser>();
        };
    }

    void SetUp() override {
        // Built here rather than as a plain member because the variable's name is set in the
        // constructor's body.
        contentVariable_.emplace(config_.contentDirVariable, content_.Dir().string());
        // The old setting must be read before logging to stderr is turned off, or TearDown would
        // restore the wrong value.
        stderrWasEnabled_ = Log::StderrEnabled();
        Log::SetStderrEnabled(false);
        // An empty scene leaves the world with just the objects onStart makes.
        content_.Write("scenes/empty", R"({"objects": []})");
    }
    void TearDown() override { Log::SetStderrEnabled(stderrWasEnabled_); }

    // Records 60 frames, starting from a store where "Strength" is `strength`.
    void Record(const fs::path& replay, const fs::path& hashes, int strength,
                const std::string& data = "data") {
        {
            // The block ends this store's life before the program opens the same file. Only
            // "Strength" is set: a second recording in the same data folder would count its kicks
            // on top of the first one's, so tests that record twice name another folder.
            KeyValueStore store(Dir() / data / config_.storeFile);
            store.SetInt("Strength", strength);
        }
        ASSERT_EQ(Run({"--headless", "--frames", "60", "--data-dir", (Dir() / data).string(), "--scene",
                       "scenes/empty", "--record", replay.string(), "--hashes", hashes.string()}),
                  0);
    }

    // The program's exit status; what it printed goes to `printed`.
    int Run(std::vector<std::string> args) {
        // The program's name takes the place of argv[0]. It must go in before the pointers are
        // gathered, since inserting shifts the strings they would point to.
        args.insert(args.begin(), config_.name);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // Googletest allows one stdout capture at a time, so it is ended right after the run, and
        // `printed` holds the latest run's output alone.
        testing::internal::CaptureStdout();
        const int status = Application::Run(static_cast<int>(argv.size()), argv.data(), config_);
        printed = testing::internal::GetCapturedStdout();
        return status;
    }

    fs::path Dir() const { return content_.Outside(); }
    // Opens the store's file afresh, so it sees what a finished run left on disk.
    int Kicks(const std::string& data = "data") const {
        return KeyValueStore(Dir() / data / config_.storeFile).GetInt("Kicks");
    }

    volleytest::TempContent content_;
    ApplicationConfig config_;
    // Whether onStart adds the bot: true for recording, cleared by a test before it replays.
    bool presses_ = true;
    std::string printed;
    std::optional<volleytest::ScopedVariable> contentVariable_;
    bool stderrWasEnabled_ = true;
};

// The replay is given neither a bot nor a strength, so agreement on all 60 frames shows that
// presses and starting store both come from the recording. Had it kicked on the recorded run's
// store, the count would have gone from 2 to 4.
TEST_F(ReplayRunTest, AReplayRepeatsTheRecordedRunWithoutItsBotOnACopyOfItsStore) {
    Record(Dir() / "run.replay", Dir() / "run.hashes", 3);
    ASSERT_EQ(Kicks(), 2);
    presses_ = false;
    EXPECT_EQ(
        Run({"--replay", (Dir() / "run.replay").string(), "--compare", (Dir() / "run.hashes").string()}), 0)
        << printed;
    EXPECT_NE(printed.find("agree on all 60 frames"), std::string::npos) << printed;
    EXPECT_EQ(Kicks(), 2) << "the replay kicked on a store of its own";

    // Without --compare it prints the same hash list the recording wrote.
    EXPECT_EQ(Run({"--replay", (Dir() / "run.replay").string()}), 0);
    // The stream iterators take the file character by character, white space included, so the two
    // lists must match to the last line break.
    std::ifstream recorded(Dir() / "run.hashes");
    EXPECT_EQ(printed, std::string(std::istreambuf_iterator<char>(recorded), {}));
}

// The two runs differ in strength alone, 3 against 2, so the ball's motion is the same until the
// first kick and differs from then on.
TEST_F(ReplayRunTest, ARunThatPartsIsNamedByItsFirstFrameAndObject) {
    Record(Dir() / "strong.replay", Dir() / "strong.hashes", 3);
    Record(Dir() / "weak.replay", Dir() / "weak.hashes", 2, "other");
    presses_ = false;
    // Against a hash list the frame is exact; against a replay, played again, so is every object.
    std::vector<int> firstFrames;
    // The order matters: firstFrames[0] comes from the hash list and [1] from the replay, and
    // `printed` is left holding the replay's comparison, whose object names are checked below.
    for (const fs::path& other : {Dir() / "strong.hashes", Dir() / "strong.replay"}) {
        EXPECT_EQ(Run({"--replay", (Dir() / "weak.replay").string(), "--compare", other.string()}), 1);
        const size_t at = printed.find("differ: frame ");
        ASSERT_NE(at, std::string::npos) << printed;
        // The 14 is the length of "differ: frame ", so the number starts there; std::stoi stops at
        // the first character that is not a digit.
        firstFrames.push_back(std::stoi(printed.substr(at + 14)));
    }
    EXPECT_EQ(firstFrames[0], firstFrames[1]);
    EXPECT_GE(firstFrames[0], 10) << "the first kick comes after the first press";
    EXPECT_LE(firstFrames[0], 12);
    EXPECT_NE(printed.find(" differs first: '"), std::string::npos) << printed;
    EXPECT_NE(printed.find("/Ball' ("), std::string::npos) << printed;
    // Both runs draw one direction per kick, so the random state must not be among the
    // differences.
    EXPECT_EQ(printed.find("'random'"), std::string::npos)
        << "the kicks drew the same directions: " << printed;
}

TEST_F(ReplayRunTest, AnotherProgramsReplayOrHashListIsRefusedByName) {
    // Run reads the name at each call, so changing it here makes the later runs those of another
    // program.
    config_.name = "kicker";
    Record(Dir() / "kicker.replay", Dir() / "kicker.hashes", 3);
    config_.name = "bouncer";
    Record(Dir() / "bouncer.replay", Dir() / "bouncer.hashes", 3, "other");
    std::string firstLine;
    std::getline(std::ifstream(Dir() / "bouncer.replay", std::ios::binary), firstLine);
    EXPECT_EQ(firstLine, "bouncer replay 2");
    std::getline(std::ifstream(Dir() / "bouncer.hashes"), firstLine);
    EXPECT_EQ(firstLine, "bouncer replay hashes 1");

    presses_ = false;
    // The file to be refused is the last argument in each case, because the loop looks for
    // args.back() in the log.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--replay", (Dir() / "kicker.replay").string()},
         "not a replay of bouncer: it is a replay of kicker, which only that program can play"},
        {{"--replay", (Dir() / "bouncer.replay").string(), "--compare", (Dir() / "kicker.replay").string()},
         "not a replay of bouncer: it is a replay of kicker"},
        {{"--replay", (Dir() / "bouncer.replay").string(), "--compare", (Dir() / "kicker.hashes").string()},
         "not a hash list of bouncer: it lists a run of kicker"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a message from an earlier one cannot satisfy the check.
        LogCapture log;
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_TRUE(log.Contains(c.says)) << c.says;
        EXPECT_TRUE(log.Contains("'" + c.args.back() + "'")) << "the file is named: " << c.says;
    }
    // The program still accepts its own files, which shows that the refusals above come from the
    // name and not from the way the files were recorded.
    EXPECT_EQ(Run({"--replay", (Dir() / "bouncer.replay").string(), "--compare",
                   (Dir() / "bouncer.hashes").string()}),
              0)
        << printed;
}

// The interface of a notched phone's run is laid out inside its insets: played back without them, the
// recorded taps would land beside the button and the run would part from the recording.
TEST_F(ReplayRunTest, AReplayFromANotchedPhoneTapsTheInterfaceWhereTheRecordedRunDid) {
    // Replaces the fixture's scene: a button now pushes the ball, so a tap counts only if it lands
    // on the interface.
    config_.onStart = [this](World& world, const ApplicationOptions&) {
        SceneObject& ball = world.CreateObject("Ball");
        Ref<RigidBody> body = &ball.AddComponent<RigidBody>();
        ball.AddComponent<SphereCollider>();
        Canvas& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
        canvas.FitSafeArea = true;
        SceneObject& jump = world.CreateObject("Jump", &canvas.Owner());
        RectTransform& rect = jump.AddComponent<RectTransform>();
        // Anchors and pivot all sit at (1, 1), so the button hangs from that corner of the canvas
        // and covers 20 to 140 units inwards on both axes. Insets on those sides shift it, which
        // the test relies on.
        rect.SetAnchorMin({1.f, 1.f});
        rect.SetAnchorMax({1.f, 1.f});
        rect.SetPivot({1.f, 1.f});
        rect.SetAnchoredPosition({-20.f, -20.f});
        rect.SetSizeDelta({120.f, 120.f});
        jump.AddComponent<UiImage>();
        // `body` is captured by value, since the callback outlives this function's locals.
        jump.AddComponent<Button>().onClick.Add([body] {
            body->AddForce({0.f, 5.f, 0.f}, ForceMode::Impulse);
            KeyValueStore& store = World::Current().Store();
            store.SetInt("Jumps", store.GetInt("Jumps") + 1);
        });
        if (presses_)
            world.CreateObject("Bot").AddComponent<NotchedPhoneBot>();
    };
    const fs::path replay = Dir() / "phone.replay";
    const fs::path hashes = Dir() / "phone.hashes";
    Record(replay, hashes, 1);
    ASSERT_EQ(KeyValueStore(Dir() / "data" / config_.storeFile).GetInt("Jumps"), 2) << "both taps hit";

    const ReplayFile recorded = ReplayFile::Load(replay, config_.name);
    // Neighbouring changes often carry the same insets, because the pointer or button changed
    // instead. Keeping a value only where it differs from the last leaves empty, kNotch, kTurned.
    std::vector<ScreenInsets> kept;
    for (const ReplayFrame& change : recorded.changes)
        if (kept.empty() || !(kept.back() == change.input.safeArea))
            kept.push_back(change.input.safeArea);
    EXPECT_TRUE(kept == (std::vector<ScreenInsets>{{}, kNotch, kTurned}))
        << "the insets are kept from the start and again where they change: " << kept.size() << " kept";

    presses_ = false;
    EXPECT_EQ(Run({"--replay", replay.string(), "--compare", hashes.string()}), 0) << printed;
    EXPECT_NE(printed.find("agree on all 60 frames"), std::string::npos) << printed;

    // The same recording with the insets alone wiped, so a difference can have no other cause.
    ReplayFile withoutInsets = recorded;
    for (ReplayFrame& change : withoutInsets.changes)
        change.input.safeArea = {};
    withoutInsets.Save(Dir() / "no-insets.replay");
    EXPECT_EQ(Run({"--replay", (Dir() / "no-insets.replay").string(), "--compare", hashes.string()}), 1)
        << printed;
    const size_t at = printed.find("differ: frame ");
    ASSERT_NE(at, std::string::npos) << printed;
    // The button lies elsewhere well before the tap on frame 10, yet the runs may not part before
    // frame 11: it is the missed push on the ball that tells them apart.
    EXPECT_GE(std::stoi(printed.substr(at + 14)), 11) << "they part at the first tap: " << printed;
    EXPECT_NE(printed.find("/Ball' ("), std::string::npos) << printed;
}

TEST_F(ReplayRunTest, ABadReplayOrCommandLineExitsWithTwoAndSaysWhy) {
    Record(Dir() / "run.replay", Dir() / "run.hashes", 1);
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // run reads it.
    std::ofstream(Dir() / "junk.replay") << "not a replay at all\n";
    const fs::path replay = Dir() / "run.replay";
    // Each unusable path comes last in its arguments, for the same args.back() check as above, and
    // is tried both as the replay and as the thing compared with.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--replay", (Dir() / "junk.replay").string()}, "not a replay"},
        {{"--replay", (Dir() / "missing.replay").string()}, "cannot read"},
        {{"--replay", replay.string(), "--compare", (Dir() / "junk.replay").string()}, "not a replay"},
        {{"--replay", Dir().string()}, "is a directory"},
        {{"--replay", replay.string(), "--compare", Dir().string()}, "is a directory"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_TRUE(log.Contains(c.says)) << c.says;
        EXPECT_TRUE(log.Contains("'" + c.args.back() + "'")) << "the file is named: " << c.says;
    }
    Log::SetStderrEnabled(false);
    // What these two refused command lines print is caught and dropped, since their status is all
    // that is checked. The capture has to be ended by GetCapturedStderr below.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"--compare", replay.string()}), 2) << "--compare needs --replay";
    EXPECT_EQ(Run({"--replay", replay.string(), "--record", replay.string()}), 2);
    testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace engine
