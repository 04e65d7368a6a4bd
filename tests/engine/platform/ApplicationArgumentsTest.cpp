#include "engine/platform/Application.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ApplicationArgumentsTest, ScreenshotTakesAFileAndDefaultsToOneFrame) {
    ApplicationConfig config;
    std::string error;
    auto options = Application::ParseArguments({"--screenshot", "/tmp/a.png", "--frames", "30"}, config, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->screenshot, "/tmp/a.png");
    EXPECT_EQ(options->frames, 30);
    options = Application::ParseArguments({"--screenshot", "b.png"}, config, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->frames, 1);
    EXPECT_FALSE(Application::ParseArguments({"--screenshot"}, config, error));
    EXPECT_NE(error.find("--screenshot"), std::string::npos);
    EXPECT_FALSE(Application::ParseArguments({"--screenshot", ""}, config, error));
    EXPECT_NE(Application::Usage(config).find("--screenshot FILE"), std::string::npos);
}

} // namespace
} // namespace engine
