#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "src/panels/PanelManager.h"
#include "src/screens/StartPanel.h"
#include "src/screens/WinPanel.h"
#include "tests/src/screens/GameSceneFixture.h"
#include "tests/src/support/FaultyVfs.h"

#include <fstream>
#include <gtest/gtest.h>

namespace volleytest {
namespace {

bool SaveNoticeShown(const GameSceneFixture& game) {
    return game.Object("Canvas/Start/Save Notice").ActiveInHierarchy();
}

// The disk fills up in the middle of a level: the game plays it to the end and on to the next, tells
// the player on the start screen that progress cannot be saved, and the file keeps the level it had.
TEST(StoreFaultsGameTest, AFullDiskMidLevelLetsTheGamePlayOnAndTheStartScreenSaysSo) {
    FaultyVfs vfs;
    engine::detail::TemporaryDirectory data;
    {
        GameSceneFixture game(engine::TestWorldOptions{.dataDir = data.path});
        game.Wait();
        ASSERT_TRUE(arcade::PanelManager::IsOpen<volley::StartPanel>());
        EXPECT_FALSE(SaveNoticeShown(game));
        game.ClickAt({540, 900});
        game.Wait();
        ASSERT_TRUE(game.Level().IsPlaying());

        vfs.Arm(1, SQLITE_FULL, true);
        game.Level().WinLevel();
        game.Wait();
        ASSERT_TRUE(arcade::PanelManager::IsOpen<volley::WinPanel>());
        game.Click("Canvas/Win/Card/Button");
        game.Wait();
        EXPECT_TRUE(arcade::PanelManager::IsOpen<volley::StartPanel>());
        EXPECT_EQ(game.Level().Level(), 2) << "the game goes on to the next level";
        EXPECT_EQ(game.world.Store().GetInt("Level"), 2);
        EXPECT_FALSE(game.world.Store().IsSaving());
        EXPECT_TRUE(SaveNoticeShown(game));
    }
    vfs.Disarm();
    engine::KeyValueStore store(data.path / volley::kStoreFile);
    EXPECT_EQ(store.GetInt("Level", 1), 1) << "the disk stayed full to the end: the file keeps what it had";
}

// No data folder can be made: the game starts all the same, and its start screen says progress cannot
// be saved from the first frame.
TEST(StoreFaultsGameTest, WithoutADataFolderTheGameStartsAndSaysProgressCannotBeSaved) {
    engine::detail::TemporaryDirectory scratch;
    std::ofstream(scratch.path / "file") << "x";
    GameSceneFixture game(engine::TestWorldOptions{.dataDir = scratch.path / "file" / "volley"});
    game.Wait();
    ASSERT_TRUE(arcade::PanelManager::IsOpen<volley::StartPanel>());
    EXPECT_TRUE(SaveNoticeShown(game));
    game.ClickAt({540, 900});
    game.Wait();
    EXPECT_TRUE(game.Level().IsPlaying());
}

} // namespace
} // namespace volleytest
