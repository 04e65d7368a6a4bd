#include "engine/core/ReplayHashes.h"
#include "engine/platform/ReplayRunner.h"
#include "src/core/GameStateDigest.h"
#include "src/gameplay/ProductNames.h"

#include <gtest/gtest.h>

#include <string>

namespace volleytest {
namespace {

// The bot's first levels, recorded by scripts/golden-replay; the whole file is compared by the
// golden-replay test of the real binary, this one plays its first frames in-process.
const std::filesystem::path kGolden = std::filesystem::path(VOLLEY_GOLDEN_DIR) / "levels-1-3";
constexpr int32_t kFrames = 300;

engine::ReplayHashes Play(const engine::ReplayFile& file) {
    engine::ApplicationConfig config;
    config.name = volley::kProgramName;
    config.storeFile = volley::kStoreFile;
    config.digestState = arcade::DigestGameState;
    engine::ReplayRunner::Options play;
    play.frames = kFrames;
    return engine::ReplayRunner::Play(file, config, {}, play);
}

engine::ReplayHashes FirstFrames(engine::ReplayHashes hashes) {
    hashes.totals.resize(std::min<size_t>(hashes.totals.size(), kFrames));
    hashes.details.erase(hashes.details.lower_bound(kFrames), hashes.details.end());
    return hashes;
}

TEST(GoldenReplayTest, TheFirstFramesOfTheGoldenReplayRepeatItsHashesInEveryRun) {
    const engine::ReplayFile file =
        engine::ReplayFile::Load(kGolden.string() + ".replay", volley::kProgramName);
    const engine::ReplayHashes golden =
        FirstFrames(engine::ReplayHashes::Load(kGolden.string() + ".hashes", volley::kProgramName));
    ASSERT_EQ(golden.totals.size(), size_t(kFrames));
    // Twice in one process: no state of one run may leak into the next.
    for (int run = 1; run <= 2; ++run) {
        const engine::ReplayHashes played = Play(file);
        EXPECT_EQ(engine::ReplayHashes::Compare(golden, played), "")
            << "run " << run << ": if gameplay changed on purpose, run scripts/golden-replay and commit the new files";
    }
}

} // namespace
} // namespace volleytest
