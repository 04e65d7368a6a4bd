/*
 * Writes an animation file into a temporary content folder, loads it through the asset system,
 * then rewrites and reloads it while holding on to the loaded set. One reload must show through
 * that same pointer; the later ones must throw and leave the set as it was.
 */
#include "engine/animation/AnimationSet.h"
#include "engine/core/Assets.h"
#include "engine/core/Errors.h"
#include "engine/platform/TestWorld.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Set(const std::string& clips) {
    return R"({"type": "AnimationSet", "Clips": [)" + clips + "]}";
}

// One curve with two keys: the angle is the first component of the key at time 1, which the test
// reads back as Keys[1].Value.v[0].
std::string Clip(const std::string& name, const std::string& path, float angle) {
    return R"({"Name": ")" + name + R"(", "Length": 1, "Curves": [{"Path": ")" + path +
           R"(", "Field": "rotation", "Keys": [{"Time": 0, "Value": [0, 0, 0]}, {"Time": 1, "Value": [)" +
           std::to_string(angle) + ", 0, 0]}]}]}";
}

// Players and animators bind to clips and curves by position while they play, so a reload may change
// keys and timings in place but not which clips, curves and targets there are: that keeps the old set
// and says why.
TEST(AnimationReloadTest, KeysChangeInPlaceButAChangeOfClipsOrTargetsKeepsTheOldSet) {
    static std::atomic<int> serial{0};
    // The process id separates test processes running at once, the counter repeated runs within
    // one process.
    const fs::path dir = fs::temp_directory_path() /
                         ("anim-reload-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    fs::create_directories(dir / "animations");
    // The stream is a temporary, so the file is flushed and closed before the next statement can
    // reload it.
    const auto write = [&](const std::string& text) { std::ofstream(dir / "animations/arm.json") << text; };
    write(Set(Clip("Wave", "Arm", 30) + "," + Clip("Rest", "Arm", 0)));
    {
        // The world ends with this block, before its content folder is deleted.
        TestWorld world(TestWorldOptions{.contentDir = dir, .frameworkContent = false});
        const std::shared_ptr<AnimationSet> set = Assets::Load<AnimationSet>("animations/arm");
        ASSERT_TRUE(set);

        write(Set(Clip("Wave", "Arm", 45) + "," + Clip("Rest", "Arm", 0)));
        EXPECT_EQ(Assets::Of(world).Reload("animations/arm"), std::vector<std::string>{"animations/arm"});
        EXPECT_FLOAT_EQ(set->Clips[0].Curves[0].Keys[1].Value.v[0], 45.f)
            << "the loaded set changed in place";

        const struct {
            std::string text;
            std::string problem;
        } changes[] = {
            {Set(Clip("Wave", "Arm", 60)), "number of clips"},
            {Set(Clip("Wave", "Arm", 60) + "," + Clip("Sleep", "Arm", 0)), "'Rest' is now 'Sleep'"},
            {Set(Clip("Wave", "Hand", 60) + "," + Clip("Rest", "Arm", 0)), "another target"},
        };
        for (const auto& change : changes) {
            write(change.text);
            try {
                Assets::Of(world).Reload("animations/arm");
                // Reached only when Reload did not throw.
                ADD_FAILURE() << "reloaded: " << change.text;
            } catch (const ContentError& e) {
                EXPECT_NE(std::string(e.what()).find(change.problem), std::string::npos) << e.what();
                EXPECT_EQ(e.File(), "animations/arm");
            }
            // Fatal, because the checks after it index into the clips.
            ASSERT_EQ(set->Clips.size(), 2u);
            EXPECT_EQ(set->Clips[1].Name, "Rest");
            EXPECT_EQ(set->Clips[0].Curves[0].Path, "Arm");
            EXPECT_FLOAT_EQ(set->Clips[0].Curves[0].Keys[1].Value.v[0], 45.f)
                << "nothing of the refused file";
        }
    }
    // The error_code overload does not throw on a file system error, so a failed cleanup cannot
    // fail the test.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

} // namespace
} // namespace engine
