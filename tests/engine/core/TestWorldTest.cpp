/*
 * Checks that stored values follow the data directory: worlds sharing one see the same store,
 * while a world given none uses its own temporary directory and starts empty.
 */
#include "engine/core/KeyValueStore.h"
#include "engine/platform/TestWorld.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TestWorldTest, ASharedDataDirectoryCarriesTheStoreAcrossARestart) {
    TestWorld holder; // owns the shared directory for the length of the test
    // The inner scope destroys the first world before the second opens the same directory.
    const std::filesystem::path shared = holder.TempDir() / "player";
    {
        TestWorld first{TestWorldOptions{.dataDir = shared}};
        EXPECT_EQ(first.DataDir(), shared);
        first.Store().SetInt("Level", 7);
        first.Step(1);
    }
    TestWorld second{TestWorldOptions{.dataDir = shared}};
    EXPECT_EQ(second.Store().GetInt("Level", 0), 7);

    TestWorld fresh;
    EXPECT_EQ(fresh.DataDir(), fresh.TempDir());
    EXPECT_EQ(fresh.Store().GetInt("Level", 0), 0);
}

} // namespace
} // namespace engine
