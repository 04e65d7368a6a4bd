#include "src/feedback/AudioPack.h"

#include "engine/audio/WavFile.h"
#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/TempContent.h"
#include "engine/platform/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace arcade;

namespace {

// Packs of "a", "b", "c" (and fewer) written as content, loaded the way the game loads its packs.
class AudioPackTest : public ::testing::Test {
protected:
    AudioPackTest() {
        for (const char* name : {"a", "b", "c"}) {
            AudioSamples samples;
            samples.frequency = 1000;
            samples.channels = 1;
            samples.data.assign(100, 0.25f);
            const std::vector<uint8_t> bytes = WavFile::EncodePcm16(samples);
            volleytest::TempContent::WriteFile(content_.Dir() / "audio" / (std::string(name) + ".wav"),
                                               std::string(bytes.begin(), bytes.end()));
        }
    }

    // `clips` like "abc"; `extra` is more of the file's fields.
    std::shared_ptr<AudioPack> LoadPack(const std::string& clips, const std::string& extra = "") {
        std::string list;
        for (char c : clips)
            list += std::string(list.empty() ? "" : ", ") + R"({"asset": "audio/)" + c + R"("})";
        const std::string path = "packs/p" + std::to_string(packs_++);
        content_.Write(path, R"({"type": "AudioPack", "AudioClips": [)" + list + "]" + extra + "}");
        return Assets::Load<AudioPack>(path);
    }

    // The clip's file name, "-" for none.
    static std::string NameOf(const std::shared_ptr<AudioClip>& clip) { return clip ? clip->Name() : "-"; }

    volleytest::TempContent content_;
    TestWorld world_{TestWorldOptions{content_.Dir()}};
    int packs_ = 0;
};

TEST_F(AudioPackTest, NextAndPreviousWrapWithLoopAndStopAtTheEndsWithout) {
    struct Case {
        const char* clips;
        const char* moves; // N / P: Next / Previous with loop; n / p: without
        const char* lands; // the clip each move returns
    };
    const Case cases[] = {
        {"abc", "nnnn", "bccc"},   // Next(false) on the last clip stays there
        {"abc", "NNNN", "bcab"},   // past the last clip to the first
        {"abc", "P", "c"},         // Previous(true) on index 0 goes to the last clip
        {"abc", "PPPP", "cbac"},   // and on round again
        {"abc", "pp", "aa"},       // Previous(false) on index 0 stays there
        {"abc", "NNpPn", "bcbab"}, // the kinds of move mixed
        {"a", "NnPp", "aaaa"},     // one clip: every move lands on it
        {"ab", "PNNn", "babb"},    // two clips
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clips) + " " + c.moves);
        const auto pack = LoadPack(c.clips);
        std::string lands;
        for (const char* m = c.moves; *m; ++m) {
            const bool loop = *m == 'N' || *m == 'P';
            const auto clip = (*m == 'N' || *m == 'n') ? pack->Next(loop) : pack->Previous(loop);
            ASSERT_EQ(clip, pack->SelectedAudioClip()) << "the cursor is where the move landed";
            lands += NameOf(clip);
        }
        EXPECT_EQ(lands, c.lands);
    }
}

TEST_F(AudioPackTest, LoadingStartsTheCursorOnTheFirstClipWhateverTheFileSays) {
    const auto pack = LoadPack("abc", R"(, "SelectedAudioClipIndex": 2)");
    EXPECT_EQ(NameOf(pack->SelectedAudioClip()), "a");
    EXPECT_EQ(NameOf(pack->Next(true)), "b");
    pack->Next(true);
    pack->Reset();
    EXPECT_EQ(NameOf(pack->SelectedAudioClip()), "a");
    EXPECT_EQ(NameOf(pack->Previous(true)), "c");
}

TEST_F(AudioPackTest, RandomClipsComeFromTheWholeListAndLeaveTheCursorAlone) {
    const auto pack = LoadPack("abc");
    pack->Next(false);
    Random::InitState(7);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 300; ++i)
        ++drawn[NameOf(pack->GetRandom())];
    EXPECT_EQ(drawn.size(), 3u) << "the last clip can come up as well as the first";
    for (const auto& [name, count] : drawn)
        EXPECT_GT(count, 60) << name << " is drawn about a third of the time";
    EXPECT_EQ(NameOf(pack->SelectedAudioClip()), "b");

    const auto single = LoadPack("c");
    EXPECT_EQ(NameOf(single->GetRandom()), "c");
}

// Nothing to select in an empty pack: every accessor answers "none" instead of dividing by zero or
// reading past the end.
TEST_F(AudioPackTest, AnEmptyPackGivesNoClipAndKeepsItsCursor) {
    const auto pack = LoadPack("");
    EXPECT_EQ(pack->Next(true), nullptr);
    EXPECT_EQ(pack->Next(false), nullptr);
    EXPECT_EQ(pack->Previous(true), nullptr);
    EXPECT_EQ(pack->Previous(false), nullptr);
    EXPECT_EQ(pack->GetRandom(), nullptr);
    EXPECT_EQ(pack->SelectedAudioClip(), nullptr);
    EXPECT_EQ(pack->DefaultAudioClip(), nullptr);
}

TEST(AudioPackContent, TheGamesMusicPackHoldsTheMusicLoop) {
    TestWorld world; // the game's own content
    const auto pack = Assets::Load<AudioPack>("audio/music");
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->Clips().size(), 1u);
    ASSERT_NE(pack->Clips()[0], nullptr);
    EXPECT_EQ(pack->Clips()[0]->Path(), "audio/music_loop");
    EXPECT_GT(pack->Clips()[0]->Length(), 0.f);
    EXPECT_EQ(pack->DefaultAudioClip(), pack->Clips()[0]);
    EXPECT_EQ(pack->Next(true), pack->Clips()[0]);
}

} // namespace
