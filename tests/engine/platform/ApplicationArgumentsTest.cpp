/*
 * Tests how command-line arguments, a program's configuration and the environment become the
 * options of a run. ParseArguments returns the options, or nothing together with an error text
 * that names what was wrong. For the folders, an argument goes before a variable and a variable
 * before the built-in place. The help text is made from the same configuration, so a program's own
 * options and variables show up in it too.
 */
#include "engine/core/ContentSearchPath.h"
#include "engine/platform/Application.h"
#include "tests/support/ScopedVariable.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ApplicationArgumentsTest, ScreenshotTakesAFileAndDefaultsToOneFrame) {
    ApplicationConfig config;
    std::string error;
    // A frame count that is given wins over the single frame a screenshot implies; the second call
    // leaves it out and gets 1.
    auto options =
        Application::ParseArguments({"--screenshot", "/tmp/a.png", "--frames", "30"}, config, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->screenshot, "/tmp/a.png");
    EXPECT_EQ(options->frames, 30);
    options = Application::ParseArguments({"--screenshot", "b.png"}, config, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->frames, 1);
    EXPECT_FALSE(Application::ParseArguments({"--screenshot"}, config, error));
    EXPECT_NE(error.find("--screenshot"), std::string::npos);
    // An empty file name is refused just like a missing one.
    EXPECT_FALSE(Application::ParseArguments({"--screenshot", ""}, config, error));
    EXPECT_NE(Application::Usage(config).find("--screenshot FILE"), std::string::npos);
}

TEST(ApplicationArgumentsTest, DefaultsComeFromTheConfigurationAndTheEnvironment) {
    ApplicationConfig config;
    config.defaultScene = "scenes/game";
    std::string error;
    const auto options = Application::ParseArguments({}, config, error);
    ASSERT_TRUE(options) << error;
    EXPECT_FALSE(options->headless);
    // The frame count stays unset without an argument, which differs from a count of zero; only
    // the screenshot option fills in a value by itself.
    EXPECT_FALSE(options->frames);
    EXPECT_EQ(options->scene, "scenes/game");
    // Compared with the function's own answer, since the folder depends on the environment the
    // test runs in.
    EXPECT_EQ(options->dataDir, Application::DefaultDataDir(config));
    EXPECT_TRUE(options->screenshot.empty());
}

TEST(ApplicationArgumentsTest, ReadsEveryEngineOptionInEitherSpelling) {
    ApplicationConfig config;
    std::string error;
    // One option is joined to its value by an equals sign and the others are followed by theirs;
    // both forms must be read alike.
    const auto options = Application::ParseArguments(
        {"--headless", "--frames=12", "--data-dir", "/tmp/player", "--scene", "scenes/mover"}, config, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frames, 12);
    EXPECT_EQ(options->dataDir, "/tmp/player");
    EXPECT_EQ(options->scene, "scenes/mover");
}

TEST(ApplicationArgumentsTest, RejectsBadInputNamingTheOption) {
    ApplicationConfig config;
    // Each case pairs the arguments with a text the error must contain. The count 2000000000 still
    // fits a 32-bit int, so its refusal comes from a limit on the option and not from overflow.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "2000000000"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--data-dir"}, "--data-dir"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"--bogus"}, "--bogus"},
        {{"stray"}, "stray"},
    };
    for (const auto& [args, named] : cases) {
        // A fresh string for each case, so that the message of an earlier one cannot satisfy the
        // check.
        std::string error;
        EXPECT_FALSE(Application::ParseArguments(args, config, error)) << args.front();
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
}

// A run empties the files it writes as it starts: a hash list or recording over the replay it plays,
// the list it compares with or the other output would lose that file.
TEST(ApplicationArgumentsTest, AFileARunWritesCannotBeOneItReadsOrWritesAgain) {
    ApplicationConfig config;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "volley-same-file-test";
    std::filesystem::create_directories(dir);
    const std::string replay = (dir / "run.replay").string(), list = (dir / "golden.hashes").string();
    // The replay has to exist for the link made below to lead to a real file.
    std::ofstream(replay) << "kept";
    std::ofstream(list) << "kept";
    // Creating a link throws if the name is taken, so one left by an interrupted run is removed
    // first. Removing a name that does not exist is no error.
    std::filesystem::remove(dir / "link.replay");
    std::filesystem::create_symlink(dir / "run.replay", dir / "link.replay");
    // The same file spelled differently: comparing the two strings would miss it, and would miss
    // the link as well.
    const std::string sameByDots = (dir / "." / "run.replay").string();
    // The last case names a file that does not exist yet, so the clash has to be found from the
    // paths alone.
    const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
        {{"--replay", replay, "--hashes", replay}, "--hashes names the file --replay names"},
        {{"--replay", replay, "--hashes", sameByDots}, "--hashes names the file --replay names"},
        {{"--replay", replay, "--hashes", (dir / "link.replay").string()},
         "--hashes names the file --replay"},
        {{"--replay", replay, "--compare", list, "--hashes", list},
         "--hashes names the file --compare names"},
        {{"--record", (dir / "new.replay").string(), "--hashes", (dir / "new.replay").string()},
         "--hashes names the file --record names"},
    };
    for (const auto& [args, says] : refused) {
        std::string error;
        EXPECT_FALSE(Application::ParseArguments(args, config, error)) << args.back();
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
    std::string error;
    // Three different files are fine together, and the one to be written need not exist.
    EXPECT_TRUE(Application::ParseArguments(
        {"--replay", replay, "--compare", list, "--hashes", (dir / "other.hashes").string()}, config, error))
        << error;
    // The checks above are EXPECTs, which carry on after a failure, so the cleanup is still
    // reached.
    std::filesystem::remove_all(dir);
}

TEST(ApplicationArgumentsTest, HelpIsNoErrorAndListsTheProgramsOwnOptions) {
    ApplicationConfig config;
    bool flag = false;
    int count = 0;
    // The parser writes into flag and count through these references, so both must outlive every
    // call that uses the configuration.
    config.addOptions = [&](CLI::App& cli) {
        cli.add_flag("--verbose-report", flag, "print the report");
        // The type name is the word the help prints after the option, which gives the "--rounds N"
        // looked for below.
        cli.add_option("--rounds", count, "play N rounds")->type_name("N");
    };
    for (const std::string help : {"--help", "-h"}) {
        std::string error;
        const auto options = Application::ParseArguments({help}, config, error);
        // Asking for help succeeds and sets a field, so the caller can tell it from a bad command
        // line.
        ASSERT_TRUE(options) << error;
        EXPECT_TRUE(options->help);
    }
    const std::string usage = Application::Usage(config);
    for (const std::string line : {"--headless", "--frames N", "--data-dir DIR", "--scene PATH",
                                   "--verbose-report", "print the report", "--rounds N", "play N rounds"})
        EXPECT_NE(usage.find(line), std::string::npos) << line << " missing from\n" << usage;
}

TEST(ApplicationArgumentsTest, TheProgramsOwnOptionsAreParsedBesideTheEngines) {
    ApplicationConfig config;
    bool flag = false;
    int count = 0;
    config.addOptions = [&](CLI::App& cli) {
        cli.add_flag("--verbose-report", flag, "print the report");
        // The check belongs to the program's own option, yet its failure must come back through
        // the engine's error text, as the 0 at the end shows.
        cli.add_option("--rounds", count, "play N rounds")->check(CLI::PositiveNumber);
    };
    std::string error;
    // The engine's option stands between the program's two, so neither kind has to come first.
    const auto options =
        Application::ParseArguments({"--rounds", "3", "--headless", "--verbose-report"}, config, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->headless);
    EXPECT_TRUE(flag);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(Application::ParseArguments({"--rounds", "0"}, config, error));
    EXPECT_NE(error.find("--rounds"), std::string::npos) << error;
}

TEST(ApplicationArgumentsTest, TheDataAndContentDirsComeFromTheProgramsVariablesAndFolder) {
    ApplicationConfig rockets;
    rockets.name = "rockets";
    rockets.dataDirVariable = "ROCKETS_DATA_DIR";
    rockets.dataFolder = "rockets-game";
    rockets.contentDirVariable = "ROCKETS_CONTENT_DIR";
    // Without a data folder the program's name takes its place, so the path ends in "rockets"
    // instead of "rockets-game".
    ApplicationConfig unfoldered = rockets;
    unfoldered.dataFolder.clear();
    const ApplicationConfig defaults;
    using Value = std::optional<std::string>;
    // The configuration is held by reference, so the ones declared above must outlive the cases.
    // An optional without a value means the variable is not set, which is different from one set
    // to an empty string.
    struct Case {
        const char* name;
        const ApplicationConfig& config;
        Value rocketsData, xdg, home;
        const char* dataDir;
        std::vector<std::filesystem::path> contentDirs;
    };
    // Without a variable the content folders are found next to the executable (the test program's
    // folder has the build tree's links to them).
    const std::filesystem::path here = ContentSearchPath::ExecutableDir();
    // The data folder is the program's own variable as it stands, else XDG_DATA_HOME plus the
    // folder, else .local/share under HOME plus the folder. The second case has an empty variable
    // and falls through to "/x/rockets-game".
    const Case cases[] = {
        {"the program's variable first", rockets, "/r", "/x", "/h", "/r", {"/rockets-content", "/more"}},
        {"an empty variable is none",
         rockets,
         "",
         "/x",
         "/h",
         "/x/rockets-game",
         {"/rockets-content", "/more"}},
        {"then the home's share folder",
         rockets,
         std::nullopt,
         std::nullopt,
         "/h",
         "/h/.local/share/rockets-game",
         {"/rockets-content", "/more"}},
        {"no folder: the program's name",
         unfoldered,
         std::nullopt,
         "/x",
         "/h",
         "/x/rockets",
         {"/rockets-content", "/more"}},
        {"the engine's defaults read no variable",
         defaults,
         "/r",
         "/x",
         "/h",
         "/x/game",
         {here / "content", here / "framework-content"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        volleytest::ScopedVariable data("ROCKETS_DATA_DIR", c.rocketsData);
        // Split at the colons this has four entries, two of them empty. The empty ones are
        // skipped, which leaves the two folders the cases expect.
        volleytest::ScopedVariable content("ROCKETS_CONTENT_DIR", "/rockets-content::/more:");
        // None of the configurations names the VOLLEY variables. They are set so that reading one
        // by mistake would put "/v" or "/v-content" into a result.
        volleytest::ScopedVariable otherData("VOLLEY_DATA_DIR", "/v");
        volleytest::ScopedVariable otherContent("VOLLEY_CONTENT_DIR", "/v-content");
        volleytest::ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
        volleytest::ScopedVariable home("HOME", c.home);
        std::string error;
        const auto options = Application::ParseArguments({}, c.config, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->dataDir, c.dataDir);
        EXPECT_EQ(options->contentDirs, c.contentDirs);
        // The argument wins in every case, whichever variables are set.
        EXPECT_EQ(Application::ParseArguments({"--data-dir", "/d"}, c.config, error)->dataDir, "/d");
        // --content-dir, given once or more, is the whole search path, over the variable.
        const auto given =
            Application::ParseArguments({"--content-dir", "/a", "--content-dir", "/b"}, c.config, error);
        ASSERT_TRUE(given) << error;
        EXPECT_EQ(given->contentDirs, (std::vector<std::filesystem::path>{"/a", "/b"}));
    }
    // The help shows the places in the order they are tried, by variable name and not by present
    // value. The default configuration has no variable of its own, so its list starts with
    // XDG_DATA_HOME.
    EXPECT_NE(Application::Usage(rockets).find("$ROCKETS_DATA_DIR, $XDG_DATA_HOME/rockets-game or "
                                               "~/.local/share/rockets-game"),
              std::string::npos)
        << Application::Usage(rockets);
    EXPECT_NE(Application::Usage(defaults).find("(default: $XDG_DATA_HOME/game or ~/.local/share/game)"),
              std::string::npos)
        << Application::Usage(defaults);
}

TEST(ApplicationArgumentsTest, AContentFolderFoundNowhereIsAnErrorNamingWhereItWasLookedFor) {
    ApplicationConfig config;
    // The first folder lies next to the test program, so the error has to be about the second.
    config.contentFolders = {"content", "no-such-folder"};
    std::string error;
    EXPECT_FALSE(Application::ParseArguments({}, config, error));
    const std::filesystem::path here = ContentSearchPath::ExecutableDir();
    // Two places are tried: beside the executable, and share/volley next to the executable's
    // folder. For a program in /opt/bin these are /opt/bin/no-such-folder and
    // /opt/share/volley/no-such-folder.
    EXPECT_NE(error.find("the content folder 'no-such-folder' is not at " +
                         (here / "no-such-folder").string() + " or " +
                         (here.parent_path() / "share/volley/no-such-folder").string()),
              std::string::npos)
        << error;
    // Folders given on the command line are not looked for.
    EXPECT_TRUE(Application::ParseArguments({"--content-dir", "/elsewhere"}, config, error)) << error;
    // The type list needs no content.
    const auto types = Application::ParseArguments({"--list-types", "json"}, config, error);
    // The configuration still asks for the folder that cannot be found, so success here shows that
    // listing types skips the search.
    ASSERT_TRUE(types) << error;
    EXPECT_EQ(types->listTypes, "json");
}

TEST(ApplicationArgumentsTest, TheDeveloperToolsAreADebugBuildsUnlessAskedFor) {
    ApplicationConfig config;
    std::string error;
    // The expected default follows the NDEBUG setting this test is compiled with, so the tests and
    // the engine have to be built in the same mode.
    auto options = Application::ParseArguments({}, config, error);
    ASSERT_TRUE(options) << error;
#ifdef NDEBUG
    EXPECT_FALSE(options->devtools);
#else
    EXPECT_TRUE(options->devtools);
#endif
    // In a debug build this agrees with the default; in a release build it is the flag that turns
    // the tools on.
    options = Application::ParseArguments({"--devtools"}, config, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->devtools);
}

} // namespace
} // namespace engine
