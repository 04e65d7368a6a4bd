#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/TempContent.h"
#include "engine/platform/Application.h"

#include <cstdlib>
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
    void SetUp() override {
        if (const char* dir = std::getenv("VOLLEY_CONTENT_DIR"))
            previousContentDir_ = dir;
        setenv("VOLLEY_CONTENT_DIR", content_.Dir().c_str(), 1);
        stderrWasEnabled_ = Log::StderrEnabled();
        Log::SetStderrEnabled(false);
        content_.Write("scenes/empty", R"({"objects": []})");
    }

    void TearDown() override {
        Log::SetStderrEnabled(stderrWasEnabled_);
        if (previousContentDir_)
            setenv("VOLLEY_CONTENT_DIR", previousContentDir_->c_str(), 1);
        else
            unsetenv("VOLLEY_CONTENT_DIR");
    }

    int Run(const std::string& scene = "scenes/empty") {
        std::vector<std::string> args{"volley",     "--headless",       "--frames", "2",
                                      "--data-dir", DataDir().string(), "--scene",  scene};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        ApplicationConfig config;
        return Application::Run(static_cast<int>(argv.size()), argv.data(), config);
    }

    fs::path DataDir() const { return content_.Outside() / "data"; }

    volleytest::TempContent content_;
    std::optional<std::string> previousContentDir_;
    bool stderrWasEnabled_ = true;
};

TEST_F(ApplicationRunTest, SecondInstanceOnADataDirInUseSaysSoAndFails) {
    ASSERT_EQ(Run(), 0);
    {
        KeyValueStore running(DataDir() / "volley.db");
        running.SetInt("Level", 5);
        running.Save();
        LogCapture log;
        EXPECT_EQ(Run(), 1);
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains("in use by another process")) << "no clear message";
        EXPECT_EQ(running.GetInt("Level"), 5);
        running.SetInt("Level", 6);
    }
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(KeyValueStore(DataDir() / "volley.db").GetInt("Level"), 6);
}

TEST_F(ApplicationRunTest, BadContentExitsWithTwoBeforeTheFirstFrame) {
    struct Case {
        const char* name;
        const char* settings;
        const char* scene;
        const char* fragment;
    };
    const Case cases[] = {
        {"a collision matrix naming no layer", R"({"collisionMatrix": {"ignore": [["Default", "Lava"]]}})",
         R"({"objects": []})", "content error in settings, field 'collisionMatrix.ignore[0]'"},
        {"settings that are no JSON", R"({"layers": )", R"({"objects": []})", "content error in settings"},
        {"a number beyond a double", "{}", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         "content error in scenes/bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content_.Write("settings", c.settings);
        content_.Write("scenes/bad", c.scene);
        LogCapture log;
        EXPECT_EQ(Run("scenes/bad"), 2);
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(c.fragment)) << log.Entries().front().message;
    }
}

} // namespace
} // namespace engine
