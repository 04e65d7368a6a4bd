/*
 * Checks the Ogg Vorbis decoder on the game's own clips, first for exact length and format, then
 * for the reason it gives when it refuses a file. The damaged files are made in memory from one
 * good clip by flipping, cutting or leaving out bytes; the helpers find the page boundaries and
 * write checksums again where the damage must get past that check. The last test goes through
 * AudioClip::Load to settle which file is chosen when a clip has both an .ogg and a .wav.
 */
#include "engine/audio/OggVorbisFile.h"

#include "../core/TempContent.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Errors.h"
#include "engine/platform/TestWorld.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace engine {
namespace {

// The game's committed clips are tools/sfx/generate.py's synthesis encoded by oggenc.
std::vector<uint8_t> GameClip(const std::string& name) {
    // A file that cannot be opened gives an empty vector, not an error, so the tests check the
    // size or the page count before they rely on the bytes.
    std::ifstream in(std::filesystem::path(VOLLEY_SOURCE_CONTENT_DIR) / "audio" / (name + ".ogg"),
                     std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where each Ogg page starts.
std::vector<size_t> PageStarts(const std::vector<uint8_t>& bytes) {
    std::vector<size_t> starts;
    // A page is a 27-byte header whose last byte counts the segments, a table with one length byte
    // per segment, and the segments themselves. One segment of 30 bytes makes 27 + 1 + 30 = 58.
    // Nothing is verified on the way, so this is meant for intact files.
    for (size_t at = 0; at + 27 <= bytes.size();) {
        starts.push_back(at);
        size_t size = 27 + bytes[at + 26];
        for (size_t i = 0; i < bytes[at + 26]; ++i)
            size += bytes[at + 27 + i];
        at += size;
    }
    return starts;
}

// Writes a page's checksum again after a test changed its bytes (bit by bit, unlike the decoder's table).
void Reseal(std::vector<uint8_t>& bytes, size_t page, size_t size) {
    // The checksum covers the whole page with its own four bytes taken as zero, so they must be
    // cleared before the sum is made. size therefore has to be the length of the full page, header
    // included.
    std::memset(&bytes[page + 22], 0, 4);
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc ^= static_cast<uint32_t>(bytes[page + i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    // The field is stored lowest byte first: 0x11223344 is written as 44 33 22 11.
    for (int i = 0; i < 4; ++i)
        bytes[page + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

TEST(OggVorbisFileTest, GeneratedClipsDecodeToTheirExactLength) {
    // Frames as the generator synthesised them: the last page's granule position trims the final block.
    const std::pair<const char*, size_t> cases[] = {
        {"button_click", 1544}, {"score_tick", 1102}, {"coin", 11025}, {"music_loop", 176400}};
    for (const auto& [name, frames] : cases) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = GameClip(name);
        ASSERT_FALSE(bytes.empty());
        const AudioSamples s = OggVorbisFile::Decode(bytes);
        EXPECT_EQ(s.frequency, 22050);
        EXPECT_EQ(s.channels, 1);
        EXPECT_EQ(s.Frames(), frames);
        float peak = 0.f;
        for (float v : s.data) {
            // Written as a range check that must hold, so a NaN fails as well. The assertion ends
            // the test at the first bad sample instead of reporting thousands.
            ASSERT_TRUE(v >= -1.f && v <= 1.f);
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.3f) << "decoded to sound, not silence";
    }
}

TEST(OggVorbisFileTest, RefusesDamagedFilesWithTheReason) {
    const std::vector<uint8_t> good = GameClip("coin");
    const std::vector<size_t> pages = PageStarts(good);
    // The cases below index pages 1 and 2, so a shorter file has to stop the test here.
    ASSERT_GE(pages.size(), 3u) << "identification, comment and setup, then audio";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<uint8_t> flipped = good;
    flipped[good.size() - 40] ^= 0x10; // one bit in the audio
    std::vector<uint8_t> cutInPage(good.begin(), good.end() - 100);
    // The pages that remain are whole and their checksums hold; what gives the cut away is that no
    // page marks the end of the stream.
    std::vector<uint8_t> lastPageGone(good.begin(), good.begin() + static_cast<long>(pages.back()));
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    // Leaves out the second page. Again each remaining page is sound by itself, but the page
    // numbers jump from 0 to 2.
    std::vector<uint8_t> pageMissing(good.begin(), good.begin() + static_cast<long>(pages[1]));
    pageMissing.insert(pageMissing.end(), good.begin() + static_cast<long>(pages[2]), good.end());
    // Checksums that hold over content that is wrong: the decoder's own checks must speak.
    std::vector<uint8_t> notVorbis = good;
    // The first page holds a single packet with one length byte, so the packet starts at 27 + 1 =
    // 28. Offset 1 in it is the first letter after the packet's type byte.
    notVorbis[pages[0] + 28 + 1] = 'X'; // "\x01vorbis" becomes "\x01vXrbis"
    Reseal(notVorbis, pages[0], pages[1] - pages[0]);
    std::vector<uint8_t> threeChannels = good;
    // One type byte, six letters and a four-byte version come before the channel count, hence 11.
    threeChannels[pages[0] + 28 + 11] = 3; // the identification header's channel count
    Reseal(threeChannels, pages[0], pages[1] - pages[0]);
    std::vector<uint8_t> wav = WavFile::EncodePcm16(AudioSamples{22050, 1, std::vector<float>(100, 0.1f)});
    const Case cases[] = {
        {"empty", {}, "not an Ogg file"},
        {"a WAV file", wav, "not an Ogg file"},
        {"one bit flipped", flipped, "damaged: the checksum of page"},
        {"cut inside a page", cutInPage, "truncated"},
        {"cut at a page boundary", lastPageGone, "truncated: the stream's last page is missing"},
        {"bytes after the end", trailing, "4 bytes follow the stream's last page"},
        {"a page left out", pageMissing, "out of order"},
        {"not Vorbis", notVorbis, "not Vorbis audio"},
        {"three channels", threeChannels, "channel count 3"},
    };
    for (const Case& c : cases) {
        try {
            OggVorbisFile::Decode(c.bytes);
            ADD_FAILURE() << c.name << ": decoded";
        } catch (const OggVorbisFormatError& e) {
            // Looks for a part of the message, so the wording around the reason may change but the
            // reason may not.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// A clip is its .ogg where there is one and its .wav otherwise; a bad .ogg is an error naming the file,
// never a silent fall back to an older .wav beside it.
TEST(OggVorbisFileTest, ClipsLoadFromOggFirstThenWav) {
    volleytest::TempContent content;
    const std::vector<uint8_t> ogg = GameClip("coin");
    // Differs from the .ogg in rate and channels, so a loaded clip shows which file it came from.
    // 44100 * 2 samples in stereo are one second.
    const std::vector<uint8_t> wav =
        WavFile::EncodePcm16(AudioSamples{44100, 2, std::vector<float>(44100 * 2, 0.1f)});
    auto write = [&](const std::string& file, const std::vector<uint8_t>& bytes) {
        volleytest::TempContent::WriteFile(content.Dir() / file, std::string(bytes.begin(), bytes.end()));
    };
    write("audio/both.ogg", ogg);
    write("audio/both.wav", wav);
    write("audio/old.wav", wav);
    std::vector<uint8_t> damaged = ogg;
    // One changed bit in the middle is enough to break a page's checksum. The bad.wav beside it is
    // valid, so a fall back to it would load without an error and be caught below.
    damaged[damaged.size() / 2] ^= 1;
    write("audio/bad.ogg", damaged);
    write("audio/bad.wav", wav);
    TestWorld world{TestWorldOptions{content.Dir()}};

    const std::shared_ptr<AudioClip> both = AudioClip::Load("audio/both");
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->Frequency(), 22050) << "the .ogg, not the .wav beside it";
    const std::shared_ptr<AudioClip> old = AudioClip::Load("audio/old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->Channels(), 2);
    EXPECT_FLOAT_EQ(old->Length(), 1.f);
    try {
        AudioClip::Load("audio/bad");
        ADD_FAILURE() << "a damaged .ogg loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("audio/bad.ogg: bad Ogg Vorbis file: damaged"),
                  std::string::npos)
            << e.what();
    }
    try {
        // This file does exist, so the refusal is about the extension in the path and not about a
        // missing clip.
        AudioClip::Load("audio/both.ogg");
        ADD_FAILURE() << "a path with an extension loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("without \".ogg\""), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace engine
