/*
 * Checks how content folders are located and how several of them are layered. The first two tests
 * use ContentSearchPath alone, on folder trees made for the purpose and on plain strings. The
 * fixture then starts a World on two folders, the game's before the framework's, and loads prefabs
 * through Assets to see which folder answers. Files may be written after the World exists, because
 * they are looked up when a load asks for them.
 */
#include "engine/core/ContentSearchPath.h"

#include "engine/core/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "tests/engine/core/TempContent.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using volleytest::TempContent;

TEST(ContentSearchPathTest, AFolderIsFoundNextToTheExecutableThenUnderItsInstallPrefix) {
    struct Case {
        const char* name;
        std::vector<const char*> folders; // made under the temporary root
        const char* expected;             // where "content" is found; null: nowhere
    };
    const Case cases[] = {
        {"next to the executable", {"bin/content"}, "bin/content"},
        {"in the install prefix", {"share/volley/content"}, "share/volley/content"},
        {"next to the executable wins", {"bin/content", "share/volley/content"}, "bin/content"},
        {"another prefix's share is not looked in", {"share/other/content", "content"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempContent root;
        // Stands for the install prefix; Find is given its bin folder, so "content" next to the
        // executable means prefix/bin/content.
        const fs::path prefix = root.Outside() / "prefix";
        fs::create_directories(prefix / "bin");
        for (const char* folder : c.folders)
            fs::create_directories(prefix / folder);
        const fs::path found = ContentSearchPath::Find("content", prefix / "bin");
        // An empty path is Find's answer for nowhere, while Resolve throws for the same folder
        // name.
        EXPECT_EQ(found, c.expected ? prefix / c.expected : fs::path());
        if (c.expected)
            EXPECT_EQ(ContentSearchPath::Resolve({"content"}, prefix / "bin"), std::vector<fs::path>{found});
        else
            EXPECT_THROW(ContentSearchPath::Resolve({"content"}, prefix / "bin"), EngineError);
    }
}

TEST(ContentSearchPathTest, AListSplitsOnColonsAndSkipsEmptyParts) {
    using Dirs = std::vector<fs::path>;
    EXPECT_EQ(ContentSearchPath::Parse("/game/content:/usr/share/volley/framework-content"),
              (Dirs{"/game/content", "/usr/share/volley/framework-content"}));
    // Splits into "", "", "a", "", "b" and ""; the empty parts are dropped and the order of the
    // rest stays.
    EXPECT_EQ(ContentSearchPath::Parse("::a::b:"), (Dirs{"a", "b"}));
    EXPECT_EQ(ContentSearchPath::Parse(""), Dirs{});
}

// A game's folder and the framework's after it: a file is read from the first folder that has it.
class TwoContentFoldersTest : public ::testing::Test {
protected:
    TwoContentFoldersTest() {
        WorldOptions options;
        // Order is priority: the first folder is asked first. Both folders must already exist,
        // which the member order below ensures.
        options.contentDirs = {game_.Dir(), framework_.Dir()};
        world_ = std::make_unique<World>(std::move(options));
    }
    TempContent game_;
    TempContent framework_;
    std::unique_ptr<World> world_;
};

TEST_F(TwoContentFoldersTest, TheGamesOwnFileComesFirstAndTheFrameworksFillsIn) {
    game_.Write("prefabs/both", R"({"name": "GameCopy"})");
    framework_.Write("prefabs/both", R"({"name": "FrameworkCopy"})");
    framework_.Write("prefabs/only-framework", R"({"name": "Framework"})");
    // A game prefab may nest one the framework holds.
    game_.Write("prefabs/nesting",
                R"({"name": "Nesting", "children": [{"prefab": "prefabs/only-framework"}]})");

    // ContentDir names the first folder even though there are two.
    EXPECT_EQ(world_->ContentDir(), game_.Dir());
    EXPECT_EQ(Assets::LoadPrefab("prefabs/both")->Name(), "GameCopy");
    EXPECT_EQ(Assets::LoadPrefab("prefabs/only-framework")->Name(), "Framework");
    const SceneObject* nesting = Assets::LoadPrefab("prefabs/nesting");
    ASSERT_NE(nesting, nullptr);
    ASSERT_EQ(nesting->Children().size(), 1u);
    EXPECT_EQ(nesting->Children().front()->Name(), "Framework");
    EXPECT_EQ(Assets::LoadPrefab("prefabs/nowhere"), nullptr);
}

TEST_F(TwoContentFoldersTest, APathThatLeavesOneFolderIsRefusedInEvery) {
    // The framework's folder sits beside a file a path could climb to from it.
    TempContent::WriteFile(framework_.Outside() / "secret.json", R"({"name": "Secret"})");
    // The file exists, so a plain path join would find it. Leaving a folder throws, unlike a name
    // found in neither, which gives null.
    EXPECT_THROW(Assets::LoadPrefab("../secret"), ContentError);
}

} // namespace
} // namespace engine
