/*
 * Loads a scene written as JSON and checks that the managers and a designer's component come out
 * with the values given there. The text goes through a temporary content directory, the world
 * loads it by path, and the components are then looked up and compared with the JSON. Values that
 * act on the engine, such as the time scale, need a frame before they show.
 */
#include "engine/core/Fields.h"
#include "engine/core/TempContent.h"
#include "engine/core/Time.h"
#include "engine/platform/TestWorld.h"
#include "src/core/CoinsManager.h"
#include "src/core/Cooldown.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/core/TimeScaleManager.h"
#include "src/utilities/RangeFloat.h"
#include "src/utilities/RangeVector3.h"

#include <gtest/gtest.h>

using namespace arcade;

namespace {

// A designer's component holding the value records other components use.
class Spawner : public Component {
public:
    Cooldown Delay;
    RangeFloat Speed;
    RangeVector3 Area;
    // The names given here are the keys the scene uses, so renaming one cuts existing content off
    // from its field.
    void Reflect(Fields& f) override {
        f("Delay", Delay);
        f("Speed", Speed);
        f("Area", Area);
    }
};
ENGINE_COMPONENT(Spawner);

TEST(ManagersFromContent, AScenePlacesTheManagersWithTheirDesignerValues) {
    // Declared before the world, so the directory is removed only after the world that loads from
    // it is gone.
    volleytest::TempContent content;
    content.Write("scenes/game", R"({"name": "Game", "objects": [
        {"name": "Managers", "components": [
            {"type": "LevelManager", "GoToNextLevelOnLevelWin": false},
            {"type": "ScoreManager"}, {"type": "CoinsManager"},
            {"type": "TimeScaleManager", "TimeScale": 0.5, "LerpTime": 1}]},
        {"name": "Spawner", "components": [
            {"type": "Spawner", "Delay": {"_tagetElapsedTime": 2.5}, "Speed": {"Min": 1, "Max": 4},
             "Area": {"Min": [0, 0, 0], "Max": [2, 4, 6]}}]}
    ]})");
    TestWorld world{TestWorldOptions{content.Dir()}};
    world.LoadScene("scenes/game");

    ASSERT_NE(LevelManager::Instance(), nullptr);
    EXPECT_FALSE(LevelManager::Instance()->GoToNextLevelOnLevelWin);
    EXPECT_NE(ScoreManager::Instance(), nullptr);
    EXPECT_NE(CoinsManager::Instance(), nullptr);
    // A LerpTime of 1 covers the whole way to the target in one frame, so a single step is enough
    // to read 0.5.
    world.Step(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_TRUE(LevelManager::Instance()->IsNotPlaying());

    const Spawner* spawner = world.FindFirst<Spawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_FLOAT_EQ(spawner->Delay.TargetElapsedTime(), 2.5f);
    EXPECT_FLOAT_EQ(spawner->Speed.Max, 4.f);
    EXPECT_EQ(spawner->Area.Max, glm::vec3(2, 4, 6));
}

} // namespace
