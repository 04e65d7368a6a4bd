/*
 * Checks the two records of a run: the replay itself, with its start state and input, and the list
 * of state hashes used to find where two runs part. The replay tests encode a sample run, decode
 * it and compare, then feed in damaged bytes and look at the error text. The hash tests write
 * frames through ReplayHashWriter, read them back and check the wording of Compare. A replay
 * record stands for a frame where something changed, so the frames between two records repeat the
 * earlier one.
 */
#include "engine/core/ReplayFile.h"
#include "engine/core/ReplayHashes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// The span points into the string without copying, so the string has to outlive its use. A
// temporary such as out.str() lasts until the end of the full expression, which covers the Decode
// call it is passed to.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// What the test expects a decoded ReplayFrame to hold, in a form EXPECT_EQ can print.
std::string Describe(const ReplayFrame& f) {
    std::ostringstream out;
    const InputState& in = f.input;
    out << "frame " << f.frame << " step " << f.step << " screen " << in.screenSize.x << "x" << in.screenSize.y
        << " dpi " << in.dpi << " mouse " << in.mousePosition.x << "," << in.mousePosition.y << " buttons";
    // Three digits a button: held, down, up. The press of button 0 at frame 5 of the sample run
    // reads 110 000 000.
    for (int b = 0; b < 3; ++b)
        out << " " << in.mouseButtons[b] << in.mouseButtonsDown[b] << in.mouseButtonsUp[b];
    out << " keys " << in.keysHeld.to_string() << "/" << in.keysDown.to_string() << " edit "
        << in.editKeysHeld.to_string() << "/" << in.editKeysDown.to_string() << " wheel " << in.scrollDelta.y
        << " text '" << in.text << "' touches";
    for (const Touch& t : in.touches)
        out << " [" << t.fingerId << " " << t.position.x << "," << t.position.y << " " << t.deltaPosition.x << ","
            << t.deltaPosition.y << " " << static_cast<int>(t.phase) << "]";
    return out.str();
}

// A short run with every kind of input: a click, two touches, keys, the wheel, typed text, a resize
// and an uneven step.
ReplayFile SampleRun() {
    ReplayFile file;
    file.scene = "scenes/game";
    file.wallStart = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767268800123));
    file.random = {1, 2, 3, 4};
    file.store = {{"BestScore", int32_t(-7)}, {"Level", int32_t(3)}, {"Ratio", 0.25f}, {"Skin 0", std::string("{}")}};
    file.frameCount = 40;
    // One frame object is edited and pushed several times. Each push copies it, so whatever is not
    // touched carries over to the next record, as held input does.
    ReplayFrame frame;
    frame.step = 1.0 / 60.0;
    file.changes.push_back(frame);
    frame.frame = 5;
    frame.input.mousePosition = {540.5f, 960.f};
    frame.input.mouseButtons[0] = frame.input.mouseButtonsDown[0] = true;
    file.changes.push_back(frame);
    frame.frame = 6;
    // The down flag lasts for the one frame of the press, while the held flag stays set until
    // frame 20.
    frame.input.mouseButtonsDown[0] = false;
    frame.input.touches = {{0, {10.f, 20.f}, {0.f, 0.f}, TouchPhase::Began}, {1, {30.f, 40.f}, {1.f, -2.f}, TouchPhase::Moved}};
    frame.input.keysHeld.set('w');
    frame.input.keysDown.set('w');
    frame.input.editKeysHeld.set(static_cast<size_t>(EditKey::PageDown));
    frame.input.scrollDelta = {0.f, -1.5f};
    // The accented letter takes two bytes in UTF-8, so this text is 3 bytes for 2 characters.
    frame.input.text = "h\xc3\xa9";
    file.changes.push_back(frame);
    frame.frame = 20;
    frame.step = 0.0213;
    frame.input.touches.clear();
    frame.input.scrollDelta = {};
    frame.input.text.clear();
    frame.input.screenSize = {1920.f, 1080.f};
    frame.input.dpi = 96.f;
    frame.input.mouseButtons[0] = false;
    frame.input.mouseButtonsUp[0] = true;
    file.changes.push_back(frame);
    return file;
}

TEST(ReplayFileTest, ARunComesBackAsItWasRecordedWithOnlyItsChangesKept) {
    const ReplayFile recorded = SampleRun();
    const std::string bytes = recorded.Encode();
    EXPECT_EQ(bytes.rfind("volley replay 1\n", 0), 0u) << "the first line names the format and its version";
    const ReplayFile read = ReplayFile::Decode(Bytes(bytes));
    EXPECT_EQ(read.scene, recorded.scene);
    EXPECT_EQ(read.wallStart, recorded.wallStart);
    EXPECT_EQ(read.random, recorded.random);
    EXPECT_EQ(read.store, recorded.store);
    EXPECT_EQ(read.frameCount, 40);
    ASSERT_EQ(read.changes.size(), recorded.changes.size());
    for (size_t i = 0; i < read.changes.size(); ++i)
        EXPECT_EQ(Describe(read.changes[i]), Describe(recorded.changes[i]));
    // Encoding the result again must give the same bytes, which also catches a loss in fields that
    // Describe does not print.
    EXPECT_EQ(read.Encode(), bytes);
}

TEST(ReplayFileTest, FramesThatChangeNothingCostNoRecord) {
    std::ostringstream out;
    ReplayFile header;
    header.random = {1, 1, 1, 1};
    ReplayWriter writer(out, header);
    InputState input;
    for (int frame = 0; frame < 10'000; ++frame) {
        // The mouse moves at frame 5000 and back at 5001, which with frame 0 makes three records
        // out of 10,000 frames.
        input.mousePosition.x = frame == 5000 ? 1.f : 0.f;
        writer.Frame(1.0 / 60.0, input);
    }
    writer.Finish();
    const ReplayFile read = ReplayFile::Decode(Bytes(out.str()));
    EXPECT_EQ(read.frameCount, 10'000);
    ASSERT_EQ(read.changes.size(), 3u) << "the first frame, the move and the move back";
    EXPECT_EQ(read.changes[1].frame, 5000);
    EXPECT_EQ(read.changes[2].frame, 5001);
    EXPECT_LT(out.str().size(), 100u);
}

TEST(ReplayFileTest, ABadFileIsRefusedWithWhatIsWrong) {
    const std::string good = SampleRun().Encode();
    std::string flipped = good;
    // The first line takes 16 bytes, so this byte lies past it. Flipping one bit keeps the size
    // the same, which leaves the damage for the checksum to find.
    flipped[18] ^= 0x40; // inside the scene's name
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay"},
        {"another format", "PK\x03\x04 zip file\n", "not a replay"},
        {"a newer version", "volley replay 2\n" + good.substr(16), "version 2"},
        {"bytes after the end", good + "x", "after the end"},
        {"a changed byte", flipped, "checksum"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand instead of with EXPECT_THROW because the message is checked too.
        // ADD_FAILURE does not end the test, so the other cases still run.
        try {
            ReplayFile::Decode(Bytes(c.bytes));
            ADD_FAILURE() << "decoded";
        } catch (const ReplayFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(ReplayFileTest, EveryCutShortFileIsRefusedAsTruncated) {
    const std::string good = SampleRun().Encode();
    // The cuts begin after the whole first line, which names the format, and end one byte short of
    // the full file.
    for (size_t size = std::string("volley replay 1\n").size(); size < good.size(); ++size) {
        try {
            ReplayFile::Decode(Bytes(good.substr(0, size)));
            ADD_FAILURE() << "a file cut to " << size << " of " << good.size() << " bytes decoded";
        } catch (const ReplayFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("truncated"), std::string::npos) << size << ": " << e.what();
        }
    }
}

StateDigest Digest(std::vector<StateDigest::Item> items) {
    StateDigest digest;
    for (auto& item : items)
        digest.Add(item.name, item.hash);
    return digest;
}

// Frames 0..count-1 of a run with two bodies; `changed` alters body B's hash from that frame on.
ReplayHashes TwoBodies(int count, int changed = -1) {
    // Body A's hash is the frame number, so it moves on each frame but agrees between runs. Body B
    // stays at 7 until frame `changed`, then turns to 999. The negative default leaves B alone
    // throughout.
    std::ostringstream out;
    ReplayHashWriter writer(out);
    for (int frame = 0; frame < count; ++frame)
        writer.Frame(Digest({{"body A", uint64_t(frame)}, {"body B", uint64_t(changed >= 0 && frame >= changed ? 999 : 7)}}));
    writer.Finish();
    std::istringstream in(out.str());
    ReplayHashes read = ReplayHashes::Read(in);
    // What was read must equal what the writer kept, so each use of this helper also tests the
    // text round trip.
    EXPECT_EQ(read.totals, writer.Hashes().totals);
    EXPECT_EQ(read.details, writer.Hashes().details);
    return read;
}

TEST(ReplayHashesTest, TheFirstFrameAndItemThatDifferAreNamed) {
    const ReplayHashes expected = TwoBodies(400);
    EXPECT_EQ(ReplayHashes::Compare(expected, TwoBodies(400)), "");
    EXPECT_EQ(ReplayHashes::FirstDifference(expected, TwoBodies(400, 360)), 360);
    EXPECT_EQ(ReplayHashes::Compare(expected, TwoBodies(400, 360)),
              "frame 360 differs first: 'body B' (0000000000000007 expected, 00000000000003e7)");
    // Frame 200 has a total but no kept items. The next items are those of frame 360, where body B
    // still differs, so the message names both frames.
    EXPECT_NE(ReplayHashes::Compare(expected, TwoBodies(400, 200)).find("frame 200 differs first; the items are kept "
                                                                  "every 180 frames, and at frame 360: 'body B'"),
              std::string::npos);
    EXPECT_NE(ReplayHashes::Compare(expected, TwoBodies(400, 399)).find("frame 399 differs first: 'body B'"),
              std::string::npos)
        << "the last frame keeps its items";
    EXPECT_EQ(ReplayHashes::Compare(expected, TwoBodies(300)),
              "the runs agree on their first 300 frames, then one ends: 400 frames expected, 300 played");
    EXPECT_EQ(ReplayHashes::DescribeItems({{"a", 1}, {"b", 2}}, {{"b", 2}, {"c", 3}}), "'a' is missing, 'c' is new");
    // A part that heals before the next kept frame is still the first difference.
    ReplayHashes healed = TwoBodies(400);
    healed.totals[100] ^= 1;
    EXPECT_EQ(ReplayHashes::Compare(expected, healed),
              "frame 100 differs first; the items are kept every 180 frames, and at frame 180 they agree again");
}

TEST(ReplayHashesTest, ABadListIsRefusedWithItsLine) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"volley replay 1\n", "not a hash list"},
        {"volley replay hashes 1\n0 0123456789abcdef\n2 0123456789abcdef\n", "line 3: frame 2 where frame 1"},
        {"volley replay hashes 1\n0 0123\n", "line 2"},
        {"volley replay hashes 1\n  0123456789abcdef time\n", "an item before the first frame"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        try {
            ReplayHashes::Read(in);
            ADD_FAILURE() << c.text;
        } catch (const ReplayFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace engine
