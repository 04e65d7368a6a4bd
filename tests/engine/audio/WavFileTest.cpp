/*
 * Checks the path from WAV bytes to a playing AudioSource, one layer at a time. The first tests
 * encode samples in memory, damage or extend the bytes, and call WavFile::Decode directly. The
 * fixture tests write such bytes into a temporary content directory and load them by path through
 * AudioClip, then through scene files. Errors change on the way up: Decode throws WavFormatError
 * with a reason, while loading a clip or scene throws ContentError, which also says where the bad
 * data came from.
 */
#include "engine/audio/WavFile.h"

#include "../core/TempContent.h"
#include "AudioTestClips.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Errors.h"
#include "engine/platform/TestWorld.h"

#include <cstring>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Carries raw bytes in a string because WriteFile is given text; zero bytes survive, since the
// length comes from the range and not from a terminator.
std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Samples are interleaved, so the data should hold a multiple of the channel count.
std::vector<uint8_t> Pcm16(int frequency, int channels, std::vector<float> data) {
    AudioSamples s;
    s.frequency = frequency;
    s.channels = channels;
    s.data = std::move(data);
    return WavFile::EncodePcm16(s);
}

TEST(WavFileTest, DecodesPcm16RoundTripAndSkipsUnknownChunks) {
    std::vector<uint8_t> bytes = Pcm16(22050, 2, {0.5f, -0.5f, 0.25f, -1.f});
    // A LIST chunk of odd length (padded) between the header and "fmt " must be skipped.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 12 is just past "RIFF", the size field and "WAVE". The chunk declares 3 bytes but
    // takes 4, so a reader that forgets the padding looks for "fmt " one byte early. The outer
    // size field is not updated, and Decode must accept that.
    bytes.insert(bytes.begin() + 12, std::begin(list), std::end(list));
    const AudioSamples s = WavFile::Decode(bytes);
    EXPECT_EQ(s.frequency, 22050);
    EXPECT_EQ(s.channels, 2);
    ASSERT_EQ(s.Frames(), 2u);
    // One 16-bit step is about 0.00003, so the tolerance leaves room for rounding in both
    // directions.
    EXPECT_NEAR(s.data[0], 0.5f, 1e-4f);
    EXPECT_NEAR(s.data[1], -0.5f, 1e-4f);
    EXPECT_NEAR(s.data[2], 0.25f, 1e-4f);
    EXPECT_NEAR(s.data[3], -1.f, 1e-4f);
}

TEST(WavFileTest, RefusesBrokenFilesWithTheReason) {
    // 100 mono samples give 200 data bytes after a 44-byte header. The variants below patch fixed
    // offsets of that header: 20 for the format code, 22 for the channel count, 40 for the data
    // size.
    const std::vector<uint8_t> good = Pcm16(44100, 1, std::vector<float>(100, 0.1f));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Dropping 51 bytes leaves 149 of the 200 declared.
    std::vector<uint8_t> cutInData(good.begin(), good.end() - 51); // ends inside the declared data
    std::vector<uint8_t> cutInHeader(good.begin(), good.begin() + 30);
    std::vector<uint8_t> oddFrame = good;
    // A mono 16-bit frame is 2 bytes, so 199 bytes would be 99 and a half frames.
    oddFrame[40] = 199; // data size not a whole number of frames
    std::vector<uint8_t> eightChannels = good;
    eightChannels[22] = 8;
    std::vector<uint8_t> adpcm = good;
    adpcm[20] = 2;
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
         "not a RIFF/WAVE"},
        {"cut in data", cutInData, "truncated"},
        {"cut in header", cutInHeader, "truncated"},
        {"partial frame", oddFrame, "truncated"},
        {"8 channels", eightChannels, "channel count 8"},
        {"compressed", adpcm, "unsupported sample format"},
    };
    for (const Case& c : cases) {
        try {
            WavFile::Decode(c.bytes);
            // Reached when Decode does not throw. It records the failure without leaving the loop,
            // so the other cases still run.
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const WavFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// Gives each test an empty content directory of its own and a world that reads from it.
class AudioClipLoadTest : public ::testing::Test {
protected:
    // Takes the path as AudioClip::Load does, without the extension, and adds ".wav" for the file
    // on disk.
    void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        volleytest::TempContent::WriteFile(content_.Dir() / (path + ".wav"), Text(bytes));
    }

    // Must be declared before world_, whose initializer asks it for the directory; it is also
    // destroyed after world_.
    volleytest::TempContent content_;
    TestWorld world_{TestWorldOptions{content_.Dir()}};
};

TEST_F(AudioClipLoadTest, LoadsByContentPathOnceWithItsLength) {
    WriteBytes("audio/beep", Pcm16(22050, 1, std::vector<float>(11025, 0.2f)));
    const std::shared_ptr<AudioClip> clip = AudioClip::Load("audio/beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    EXPECT_EQ(clip->Frequency(), 22050);
    EXPECT_EQ(clip->Name(), "beep");
    EXPECT_EQ(clip->Path(), "audio/beep");
    // Compares pointers, not contents: the second Load must return the very same clip.
    EXPECT_EQ(AudioClip::Load("audio/beep"), clip) << "decoded once per World and shared";
    // A file that does not exist gives null, whereas one that exists but cannot be used throws, as
    // the next test shows.
    EXPECT_EQ(AudioClip::Load("audio/missing"), nullptr);
}

TEST_F(AudioClipLoadTest, BadFileOrPathThrowsContentErrorNamingThePath) {
    std::vector<uint8_t> truncated = Pcm16(22050, 1, std::vector<float>(1000, 0.2f));
    // Cuts 2044 bytes to 1022, while the header still declares 2000 bytes of data.
    truncated.resize(truncated.size() / 2);
    WriteBytes("audio/cut", truncated);
    WriteBytes("audio/text", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'});
    // This file is a valid WAV, so the link to it can be refused only for where it points.
    volleytest::TempContent::WriteFile(content_.Outside() / "outside.wav", Text(Pcm16(22050, 1, {0.f})));
    std::filesystem::create_directories(content_.Dir() / "audio");
    std::filesystem::create_symlink(content_.Outside() / "outside.wav", content_.Dir() / "audio/link.wav");
    const std::pair<const char*, const char*> cases[] = {
        {"audio/cut", "audio/cut.wav: bad WAV file: truncated"},
        {"audio/text", "audio/text.wav: bad WAV file: not a RIFF/WAVE"},
        {"audio/link", "leaves the content directory"},
        {"../outside", "leaves the content directory"},
        {"audio/cut.wav", "without \".wav\""},
    };
    for (const auto& [path, message] : cases) {
        try {
            AudioClip::Load(path);
            ADD_FAILURE() << path << " loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

TEST_F(AudioClipLoadTest, SceneFieldsReferToClipsAndABadOneNamesFileObjectAndField) {
    WriteBytes("audio/song", Pcm16(22050, 1, std::vector<float>(2205, 0.2f)));
    content_.Write("scenes/good", R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "Clip": {"asset": "audio/song"}, "Volume": 0.4, "Loop": true}]}]})");
    content_.Write("scenes/bad", R"({"objects": [{"name": "Music", "components": [
        {"type": "AudioSource", "Clip": {"asset": "audio/nothing"}}]}]})");
    world_.LoadScene("scenes/good");
    const AudioSource* source = world_.FindFirst<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_EQ(source->Clip()->Path(), "audio/song");
    EXPECT_FLOAT_EQ(source->Volume(), 0.4f);
    // The scene does not mention playing on awake, so this also fixes the default: a loaded source
    // starts by itself.
    EXPECT_TRUE(source->IsPlaying()) << "plays on awake";
    try {
        // Load alone would return null for this missing clip, but a scene that refers to it must
        // fail to load.
        world_.LoadScene("scenes/bad", true);
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.File(), "scenes/bad");
        EXPECT_EQ(e.ObjectPath(), "Music");
        EXPECT_NE(e.Field().find("Clip"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("audio/nothing"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace engine
