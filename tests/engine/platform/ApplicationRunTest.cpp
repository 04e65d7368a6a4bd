/*
 * Drives the whole program through Application::Run, in this process and headless, and judges it
 * by its exit status, its log and the files it leaves. The fixture points the content variable at
 * temporary content before a run, and the Run helpers turn strings into an argv. Tests then reopen
 * the store file, which must wait until the run has returned, because a store that is still open
 * blocks others. Status 0 means a finished run, 1 a data dir in use and 2 content that cannot be
 * used.
 */
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/TempContent.h"
#include "engine/platform/Application.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs the program headless on a content dir and a data dir of the test's own, with stderr muted.
class ApplicationRunTest : public ::testing::Test {
protected:
    // SetUp reads this name to set the variable, so it has to be in place before SetUp runs.
    ApplicationRunTest() { config_.contentDirVariable = "APPLICATION_RUN_TEST_CONTENT_DIR"; }

    void SetUp() override {
        // An optional, because the variable's name is only known once the constructor body has
        // run.
        contentVariable_.emplace(config_.contentDirVariable, content_.Dir().string());
        // The switch belongs to the whole process, so the old value is kept for TearDown to put
        // back.
        stderrWasEnabled_ = Log::StderrEnabled();
        Log::SetStderrEnabled(false);
        content_.Write("scenes/empty", R"({"objects": []})");
    }

    void TearDown() override { Log::SetStderrEnabled(stderrWasEnabled_); }

    // Two frames on the scene SetUp wrote; a test passes another scene after writing it to
    // content_.
    int Run(const std::string& scene = "scenes/empty") {
        return Run({"--headless", "--frames", "2", "--data-dir", DataDir().string(), "--scene", scene},
                   config_);
    }

    // The program's name goes in first because argv[0] is not an option. The pointers lead into
    // the strings of args, so they are taken after the insert, which may move the strings, and
    // args must live until Application::Run returns.
    static int Run(std::vector<std::string> args, const ApplicationConfig& config) {
        args.insert(args.begin(), config.name);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        return Application::Run(static_cast<int>(argv.size()), argv.data(), config);
    }

    // Handed to --data-dir and also used by StoreFile, so a test opens the very file the program
    // wrote.
    fs::path DataDir() const { return content_.Outside() / "data"; }
    fs::path StoreFile() const { return DataDir() / config_.storeFile; }

    // Members are destroyed in reverse order, so the variable naming the content dir goes before
    // the dir itself.
    volleytest::TempContent content_;
    ApplicationConfig config_;
    std::optional<volleytest::ScopedVariable> contentVariable_;
    bool stderrWasEnabled_ = true;
};

TEST_F(ApplicationRunTest, SecondInstanceOnADataDirInUseSaysSoAndFails) {
    // A plain run works first, so the failure below comes from the store held open and not from
    // the setup.
    ASSERT_EQ(Run(), 0);
    {
        // Stands in for the first instance and holds the file until the block ends; the last run
        // needs it closed.
        KeyValueStore running(StoreFile());
        running.SetInt("Level", 5);
        running.Save();
        LogCapture log;
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("in use by another process")) << "no clear message";
        EXPECT_EQ(running.GetInt("Level"), 5);
        // Not saved by hand: the 6 read at the end shows that closing the store writes it, and
        // that the refused run did not spoil it.
        running.SetInt("Level", 6);
    }
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(KeyValueStore(StoreFile()).GetInt("Level"), 6);
}

TEST_F(ApplicationRunTest, BadContentExitsWithTwoBeforeTheFirstFrame) {
    struct Case {
        const char* name;
        const char* settings;
        const char* scene;
        const char* fragment;
    };
    // Each case breaks one file and keeps the other good, so the message must name the right one.
    // 1e400 is well-formed JSON but lies beyond the largest double, about 1.8e308.
    const Case cases[] = {
        {"a collision matrix naming no layer", R"({"collisionMatrix": {"ignore": [["Default", "Lava"]]}})",
         R"({"objects": []})", "content error in settings, field 'collisionMatrix.ignore[0]'"},
        {"settings that are no JSON", R"({"layers": )", R"({"objects": []})", "content error in settings"},
        {"a number beyond a double", "{}", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         "content error in scenes/bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, so none inherits the broken file of the case
        // before.
        content_.Write("settings", c.settings);
        content_.Write("scenes/bad", c.scene);
        LogCapture log;
        EXPECT_EQ(Run("scenes/bad"), 2);
        // Fatal, because the failure message below reads the first entry, which must exist.
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(c.fragment)) << log.Entries().front().message;
    }
}

// Another program on the engine keeps its store in its own file, in the data dir its own variable
// names, and reads the content dir its own variable names; no other program's variable is read.
TEST_F(ApplicationRunTest, AnotherProgramUsesItsOwnStoreFileAndVariables) {
    ApplicationConfig rockets;
    rockets.name = "rockets";
    rockets.storeFile = "rockets.sqlite";
    rockets.dataDirVariable = "ROCKETS_DATA_DIR";
    rockets.contentDirVariable = "ROCKETS_CONTENT_DIR";
    rockets.onStart = [](World& world, const ApplicationOptions&) { world.Store().SetInt("Launches", 3); };
    volleytest::TempContent rocketsContent; // the only content with the scene
    rocketsContent.Write("scenes/launch", R"({"objects": []})");
    const fs::path dataDir = content_.Outside() / "rockets-data";
    // A trap: two variables name this dir and nothing here creates it, so its absence after the
    // run shows that neither was followed.
    const fs::path elsewhere = content_.Outside() / "elsewhere";
    volleytest::ScopedVariable data("ROCKETS_DATA_DIR", dataDir.string());
    volleytest::ScopedVariable content("ROCKETS_CONTENT_DIR", rocketsContent.Dir().string());
    volleytest::ScopedVariable otherData("VOLLEY_DATA_DIR", elsewhere.string());
    // This content lacks the scene, so a run that read it would not end with 0.
    volleytest::ScopedVariable otherContent("VOLLEY_CONTENT_DIR", content_.Dir().string());
    volleytest::ScopedVariable xdg("XDG_DATA_HOME", elsewhere.string());

    ASSERT_EQ(Run({"--headless", "--frames", "1", "--scene", "scenes/launch"}, rockets), 0);
    EXPECT_EQ(KeyValueStore(dataDir / "rockets.sqlite").GetInt("Launches"), 3);
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_FALSE(fs::exists(dataDir / ApplicationConfig{}.storeFile));

    // The engine's defaults read no variable: with both naming the scene's content, the source tree's
    // content (which has no such scene) is still the one read.
    volleytest::ScopedVariable misleading("VOLLEY_CONTENT_DIR", rocketsContent.Dir().string());
    // Status 2 is the proof here: had the misleading variable been read, the scene would have been
    // found.
    EXPECT_EQ(Run({"--headless", "--frames", "1", "--data-dir", dataDir.string(), "--scene", "scenes/launch"},
                  ApplicationConfig{}),
              2);
}

} // namespace
} // namespace engine
