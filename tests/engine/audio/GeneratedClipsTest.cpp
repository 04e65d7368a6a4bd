/*
 * Loads the game's sound files through AudioClip and measures their samples, so a bad sound fails
 * a test instead of being heard in the game. One test holds each listed clip to limits on length,
 * level and offset; the other checks that the music can repeat without an audible seam. Both need
 * a TestWorld alive before AudioClip::Load is called.
 */
#include "AudioTestClips.h"
#include "engine/audio/AudioClip.h"
#include "engine/platform/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace engine {
namespace {

// The committed sounds, as tools/sfx/generate.py writes them: each must load, be audible and leave
// headroom, so a change to the generator that silences or clips a sound is caught here.
TEST(GeneratedClipsTest, EveryGameSoundIsAudibleWithHeadroom) {
    struct Case {
        const char* path;
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"audio/bow_draw", 0.4f, 1.2f},
        {"audio/volley_release", 0.3f, 1.f},
        {"audio/arrow_hit_body", 0.1f, 0.6f},
        {"audio/arrow_ground", 0.1f, 0.8f},
        {"audio/enemy_death", 0.3f, 1.2f},
        {"audio/coin", 0.2f, 0.8f},
        {"audio/base_hit", 0.3f, 1.5f},
        {"audio/win", 1.f, 3.f},
        {"audio/lose", 1.f, 3.f},
        {"audio/button_click", 0.02f, 0.2f},
        {"audio/music_loop", 6.f, 20.f},
    };
    TestWorld world; // the game's own content/
    // A new sound is covered once it has a row above; the trace names its path in any failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::shared_ptr<AudioClip> clip = AudioClip::Load(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_TRUE(clip->Frequency() == 22050 || clip->Frequency() == 44100);
        EXPECT_GE(clip->Length(), c.minSeconds);
        EXPECT_LE(clip->Length(), c.maxSeconds);
        const std::vector<float>& data = clip->Samples()->data;
        // Summed in double: the music has well over a hundred thousand samples, and float sums of
        // that length would lose precision.
        double sum = 0.0, squares = 0.0;
        for (float s : data) {
            sum += s;
            squares += double(s) * s;
        }
        const float peak = volleytest::Peak(data);
        const double rms = std::sqrt(squares / data.size());
        EXPECT_GE(peak, 0.5f) << "quiet clips vanish under the music";
        EXPECT_LE(peak, 0.95f) << "headroom for layering";
        EXPECT_GE(rms, 0.04) << "mostly silence";
        // The mean should be near zero. A wave shifted to one side wastes headroom and can click
        // when it starts or stops.
        EXPECT_LT(std::fabs(sum / data.size()), 0.01) << "DC offset";
        EXPECT_LT(std::fabs(data.front()), 0.05f) << "starts with a click";
    }
}

TEST(GeneratedClipsTest, MusicLoopIsWholeBarsAndJoinsWithoutAClick) {
    TestWorld world;
    const std::shared_ptr<AudioClip> music = AudioClip::Load("audio/music_loop");
    ASSERT_NE(music, nullptr);
    const double bar = 2.0; // four beats at 120 a minute
    const double bars = music->Length() / bar;
    // A 16 s loop would give 8 bars. The tolerance of 0.001 bar is 2 ms.
    EXPECT_NEAR(bars, std::round(bars), 1e-3);
    const std::vector<float>& d = music->Samples()->data;
    float largestStep = 0.f;
    for (size_t i = 1; i < d.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(d[i] - d[i - 1]));
    // When looping, the last sample is followed by the first. That step may be no larger than the
    // largest one between neighbours inside the clip, which sets the limit from the music itself.
    EXPECT_LE(std::fabs(d.front() - d.back()), largestStep) << "the seam jumps more than anything inside";
}

} // namespace
} // namespace engine
