#include "engine/platform/ReplayRecorder.h"

#include "engine/core/Clock.h"
#include "engine/core/World.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace engine {
namespace {

// A copy taken while the run goes on is a whole replay, and the recording still ends whole; a copy
// named as the recording itself is refused rather than cutting the recording off.
TEST(ReplayRecorderTest, ACopyWhileRecordingIsWholeAndNeverReplacesTheRecording) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "volley-recorder-test";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path recording = dir / "run.replay";
    {
        ReplayRecorder recorder(recording, {}, "volley", {});
        WorldOptions options;
        options.headless = true;
        options.clock = recorder.WrapClock(std::make_unique<VirtualClock>());
        World world(std::move(options));
        recorder.Begin(world, "");
        for (int i = 0; i < 5; ++i) {
            world.Frame();
            recorder.Frame(world);
        }
        EXPECT_EQ(recorder.SaveCopy(dir / "copy.replay"), 5);
        EXPECT_EQ(ReplayFile::Load(dir / "copy.replay", "volley").frameCount, 5);
        fs::create_symlink(recording, dir / "link.replay");
        for (const fs::path& self : {recording, dir / "." / "run.replay", dir / "link.replay"})
            EXPECT_THROW(recorder.SaveCopy(self), ReplayFormatError) << self;
        for (int i = 0; i < 3; ++i) {
            world.Frame();
            recorder.Frame(world);
        }
        recorder.Finish();
    }
    EXPECT_EQ(ReplayFile::Load(recording, "volley").frameCount, 8);
    fs::remove_all(dir);
}

} // namespace
} // namespace engine
