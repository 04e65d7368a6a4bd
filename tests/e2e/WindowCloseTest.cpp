#include "engine/core/KeyValueStore.h"
#include "engine/core/Time.h"
#include "src/analytics/AnalyticsOutbox.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace volleytest {
namespace {

using Lines = std::vector<std::string>;

Lines ReportsFrom(engine::Database& db, size_t from) {
    Lines lines;
    const auto reports = arcade::AnalyticsOutbox(db).ReadAll();
    for (size_t i = from; i < reports.size(); ++i)
        lines.push_back(reports[i].kind + " " + reports[i].content.dump());
    return lines;
}

// The window closed (the platform's quit event) in the middle of a level and on the win screen: the
// frame that got the event runs to its end and the loop stops; the quit commits that frame's writes,
// reports the game it cut short once (a won level only advances), and the next start goes on from there.
TEST(WindowCloseTest, ClosingTheWindowFinishesTheFrameSavesItAndReportsTheQuitOnce) {
    struct Case {
        const char* name;
        bool win;
        int nextLevel;
        Lines reportsAddedByQuit;
    };
    const Case cases[] = {
        {"mid-level",
         false,
         1,
         {R"(GameFinished {"levelComplete":false,"score":0.0,"level":"1","properties":{}})"}},
        {"on the win screen", true, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::detail::TemporaryDirectory data;
        size_t reportsBefore = 0;
        {
            GameSceneFixture game(engine::TestWorldOptions{.dataDir = data.path});
            game.Wait();
            game.ClickAt({540, 900});
            game.Wait();
            ASSERT_TRUE(game.Level().IsPlaying());
            game.Score().SetScore(0);
            if (c.win) {
                game.Level().WinLevel();
                game.Wait();
            }
            reportsBefore = arcade::AnalyticsOutbox(game.world.Store().GetDatabase()).ReadAll().size();
            game.world.Store().SetInt("Coins", 41); // a write of the frame the window closes in
            const int frame = engine::Time::frameCount();
            game.world.Input().RequestQuit();
            game.world.Step(10);
            EXPECT_EQ(engine::Time::frameCount(), frame + 1) << "the loop stops after the frame that got it";
            EXPECT_TRUE(game.world.QuitRequested());
            game.world.Quit(); // as the application does next; the world's end quits once more
        }
        {
            engine::KeyValueStore store(data.path / volley::kStoreFile);
            EXPECT_EQ(store.GetInt("Coins"), 41);
            EXPECT_EQ(store.GetInt("Level", 1), c.nextLevel);
            EXPECT_EQ(ReportsFrom(store.GetDatabase(), reportsBefore), c.reportsAddedByQuit);
        }
        GameSceneFixture next(engine::TestWorldOptions{.dataDir = data.path});
        EXPECT_EQ(next.Level().Level(), c.nextLevel);
    }
}

} // namespace
} // namespace volleytest
