/*
 * Loads a small scene for each row of a table and checks whether the load succeeds or is refused
 * with an error that a designer can trace. The row's component is pasted into a scene file in
 * temporary content, and a test world then loads that scene. A refused load must name the field,
 * the object and the file, and state the problem.
 */
#include "engine/core/Errors.h"
#include "engine/core/TempContent.h"
#include "engine/platform/TestWorld.h"
#include "src/generation/LevelProvider.h"
#include "src/skins/SkinsManager.h"

#include <gtest/gtest.h>
#include <string>

using namespace arcade;

namespace {

// Values the game cannot run with are refused when the scene loads, naming file, object and field,
// rather than failing later in the middle of play with neither.
TEST(DesignerValuesAtLoad, AValueTheGameCannotRunWithFailsTheLoadNamingItsField) {
    // A special piece takes its From level and every Repeat levels after it. From 1 and 2 with
    // Repeat 3 take 1, 4, 7 and 2, 5, 8, so level 3 is the first left out; with Repeat 2 they take
    // the odd and the even levels, and an empty list is fine.
    const struct {
        const char* name;
        const char* component;
        const char* field; // empty: the scene loads
        const char* problem;
    } cases[] = {
        {"a negative levelsPerSkin", R"({"type": "SkinsManager", "LevelsPerSkin": -1})", "levelsPerSkin",
         "levelsPerSkin is -1"},
        {"levelsPerSkin 0: every level has the first skin", R"({"type": "SkinsManager", "LevelsPerSkin": 0})",
         "", ""},
        {"no levels", R"({"type": "LevelProvider", "Levels": []})", "levels",
         "no special piece takes level 1"},
        {"only unset levels", R"({"type": "LevelProvider", "Levels": [null]})", "levels",
         "no level of the list is set"},
        {"special pieces that leave a level out",
         R"({"type": "LevelProvider", "Levels": [],
             "SpecialLevels": [{"Template": {"asset": "levels/one"}, "From": 1, "Repeat": 3},
                               {"Template": {"asset": "levels/one"}, "From": 2, "Repeat": 3}]})",
         "levels", "no special piece takes level 3"},
        {"special pieces that take every level",
         R"({"type": "LevelProvider", "Levels": [],
             "SpecialLevels": [{"Template": {"asset": "levels/one"}, "From": 1, "Repeat": 2},
                               {"Template": {"asset": "levels/one"}, "From": 2, "Repeat": 2}]})",
         "", ""},
        {"one regular level", R"({"type": "LevelProvider", "Levels": [{"asset": "levels/one"}]})", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        volleytest::TempContent content;
        // Written for every row, so that a row naming this asset is judged on its values and not
        // on a missing file.
        content.Write("levels/one", R"({"name": "One"})");
        content.Write("scenes/game", std::string(R"({"name": "Game", "objects": [
            {"name": "Skins and levels", "components": [)") +
                                         c.component + "]}]}");
        // Declared after the content, so the world is destroyed before the files it loads from.
        engine::TestWorld world{engine::TestWorldOptions{content.Dir()}};
        try {
            world.LoadScene("scenes/game");
            // Reached when nothing was thrown. A row that names a field fails here, because its
            // load should have been refused.
            EXPECT_STREQ(c.field, "") << "the scene loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_EQ(e.Field(), c.field) << e.what();
            EXPECT_EQ(e.ObjectPath(), "Skins and levels") << e.what();
            // The file is searched for the scene's name, as the reported path may hold more than
            // that.
            EXPECT_NE(e.File().find("scenes/game"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
        }
    }
}

} // namespace
