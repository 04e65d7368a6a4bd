/*
 * Checks that a recorded run survives being written and read back, that damaged or foreign files
 * are refused with a message saying what is wrong, and that per-frame state hashes name the first
 * frame where two runs part. Most replay tests start from the bytes of one sample run, then decode
 * them whole, cut or altered. Cases an encoder would not produce are assembled byte by byte by a
 * small builder that adds a valid checksum. The hash tests write short two-body runs through the
 * hash writer, read the text back and compare the results with an expected run.
 */
#include "engine/core/ReplayFile.h"

#include "engine/core/ReplayHashes.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace engine {
namespace {

// The span views the string's own storage, so the string must outlive it. A temporary passed
// inside a Decode call is fine, because it lives until the end of that full expression.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// What the test expects a decoded ReplayFrame to hold, in a form EXPECT_EQ can print.
std::string Describe(const ReplayFrame& f) {
    // The stream keeps its default six significant digits, so a step of 1/60 prints as 0.0166667
    // and smaller differences do not show. The round-trip test therefore compares the encoded
    // bytes as well.
    std::ostringstream out;
    const InputState& in = f.input;
    out << "frame " << f.frame << " step " << f.step << " screen " << in.screenSize.x << "x"
        << in.screenSize.y << " dpi " << in.dpi << " insets " << in.safeArea.left << "," << in.safeArea.right
        << "," << in.safeArea.bottom << "," << in.safeArea.top << " mouse " << in.mousePosition.x << ","
        << in.mousePosition.y << " buttons";
    // Each button prints as three digits, held, pressed and released: the click on frame 5 of the
    // sample run gives " 110" for button 0.
    for (int b = 0; b < 3; ++b)
        out << " " << in.mouseButtons[b] << in.mouseButtonsDown[b] << in.mouseButtonsUp[b];
    out << " focus lost " << in.focusLost << " keys " << in.keysHeld.to_string() << "/"
        << in.keysDown.to_string() << " edit " << in.editKeysHeld.to_string() << "/"
        << in.editKeysDown.to_string() << " wheel " << in.scrollDelta.y << " text '" << in.text
        << "' touches";
    // The phase is a scoped enum with no stream output of its own, hence the cast to int.
    for (const Touch& t : in.touches)
        out << " [" << t.fingerId << " " << t.position.x << "," << t.position.y << " " << t.deltaPosition.x
            << "," << t.deltaPosition.y << " " << static_cast<int>(t.phase) << "]";
    return out.str();
}

// A short run with every kind of input: a click, two touches, keys, the wheel, typed text, a notched
// screen turned on its side (a resize with new insets), a focus loss and an uneven step.
ReplayFile SampleRun() {
    // One ReplayFrame is altered and pushed again and again, so each entry in changes holds the
    // complete input from its frame on, not just the fields that differ. Anything not reset, such
    // as the held 'w', carries over into the later entries.
    ReplayFile file;
    file.program = "volley";
    file.scene = "scenes/game";
    // The time ends in 123 ms, so a format that kept whole seconds would fail the round trip.
    file.wallStart = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767268800123));
    file.random = {1, 2, 3, 4};
    // An integer, a negative integer, a float and a string, one of the keys with a space in it, so
    // that each kind of value passes through the encoding.
    file.store = {
        {"BestScore", int32_t(-7)}, {"Level", int32_t(3)}, {"Ratio", 0.25f}, {"Skin 0", std::string("{}")}};
    // The last change is at frame 33, so frames 34 to 39 exist only as a hold after it. A reader
    // that took the length from the last change would come out short.
    file.frameCount = 40;
    ReplayFrame frame;
    frame.step = 1.0 / 60.0;
    frame.input.safeArea = {0.f, 0.f, 102.f, 141.f};
    file.changes.push_back(frame);
    frame.frame = 5;
    frame.input.mousePosition = {540.5f, 960.f};
    frame.input.mouseButtons[0] = frame.input.mouseButtonsDown[0] = true;
    file.changes.push_back(frame);
    frame.frame = 6;
    // The press flag lasts a single frame while mouseButtons[0] stays set, so this change ends the
    // press without ending the hold.
    frame.input.mouseButtonsDown[0] = false;
    frame.input.touches = {{0, {10.f, 20.f}, {0.f, 0.f}, TouchPhase::Began},
                           {1, {30.f, 40.f}, {1.f, -2.f}, TouchPhase::Moved}};
    frame.input.keysHeld.set('w');
    frame.input.keysDown.set('w');
    frame.input.editKeysHeld.set(static_cast<size_t>(EditKey::PageDown));
    frame.input.scrollDelta = {0.f, -1.5f};
    // The text is "h" and a two-byte UTF-8 character: three bytes for two characters, which shows
    // up a length counted in characters.
    frame.input.text = "h\xc3\xa9";
    file.changes.push_back(frame);
    frame.frame = 20;
    frame.step = 0.0213;
    frame.input.touches.clear();
    frame.input.scrollDelta = {};
    frame.input.text.clear();
    frame.input.screenSize = {1920.f, 1080.f};
    frame.input.dpi = 96.f;
    frame.input.safeArea = {141.f, 63.f, 0.f, 0.f};
    frame.input.mouseButtons[0] = false;
    frame.input.mouseButtonsUp[0] = true;
    frame.input.focusLost = true;
    file.changes.push_back(frame);
    // The page reads the insets again after the screen turned: they change on their own.
    frame.frame = 33;
    // The release and the focus loss are cleared here too, so this change differs from the one
    // before in more than the insets.
    frame.input.mouseButtonsUp[0] = false;
    frame.input.focusLost = false;
    frame.input.safeArea.right = 0.f;
    file.changes.push_back(frame);
    return file;
}

TEST(ReplayFileTest, ARunComesBackAsItWasRecordedWithOnlyItsChangesKept) {
    const ReplayFile recorded = SampleRun();
    const std::string bytes = recorded.Encode();
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(bytes.rfind("volley replay 2\n", 0), 0u) << "the first line names the format and its version";
    const ReplayFile read = ReplayFile::Decode(Bytes(bytes));
    EXPECT_EQ(read.scene, recorded.scene);
    EXPECT_EQ(read.wallStart, recorded.wallStart);
    EXPECT_EQ(read.random, recorded.random);
    EXPECT_EQ(read.store, recorded.store);
    EXPECT_EQ(read.frameCount, 40);
    ASSERT_EQ(read.changes.size(), recorded.changes.size());
    for (size_t i = 0; i < read.changes.size(); ++i)
        EXPECT_EQ(Describe(read.changes[i]), Describe(recorded.changes[i]));
    // Encoding what was decoded must give identical bytes. This is exact where the printed frames
    // are rounded, and it also covers the program name, which is not compared on its own.
    EXPECT_EQ(read.Encode(), bytes);
}

// A run that never quits (a browser tab) hands over what it wrote so far and its ending as a replay.
TEST(ReplayFileTest, AWriterStillWritingEndsAWholeReplayOfItsFramesSoFar) {
    const ReplayFile run = SampleRun();
    std::ostringstream out;
    ReplayWriter writer(out, run);
    size_t change = 0;
    for (int32_t frame = 0; frame < run.frameCount; ++frame) {
        // Moves to the latest change at or before this frame: frames 0 to 4 use entry 0, frame 5
        // entry 1, frames 6 to 19 entry 2. The writer gets the full input on every frame and has
        // to find the unchanged ones itself.
        while (change + 1 < run.changes.size() && run.changes[change + 1].frame <= frame)
            ++change;
        writer.Frame(run.changes[change].step, run.changes[change].input);
        // after a record, inside a hold, and on the frame before a change
        if (frame == 0 || frame == 6 || frame == 12 || frame == 19 || frame == 30) {
            // The copy still lists the changes after its shortened frameCount, so the two strings
            // match only if Encode stops at frameCount.
            ReplayFile prefix = run;
            prefix.frameCount = frame + 1;
            // Ending() returns the closing bytes without putting them in the stream. If it wrote
            // them, the recording would go on after an end record and the comparison after Finish
            // would fail.
            const std::string copy = out.str() + writer.Ending();
            EXPECT_EQ(copy, prefix.Encode()) << "after frame " << frame;
            EXPECT_EQ(ReplayFile::Decode(Bytes(copy)).frameCount, frame + 1);
        }
    }
    writer.Finish();
    EXPECT_EQ(out.str(), run.Encode()) << "taking copies changes nothing of the recording";
}

TEST(ReplayFileTest, FramesThatChangeNothingCostNoRecord) {
    std::ostringstream out;
    ReplayFile header;
    // All zeros is the one state the xorshift generator can never leave, so the header is given a
    // nonzero one.
    header.random = {1, 1, 1, 1};
    ReplayWriter writer(out, header);
    InputState input;
    for (int frame = 0; frame < 10'000; ++frame) {
        // The pointer is away from zero on frame 5000 alone, which makes two changes: there at
        // 5000 and back at 5001. The run of 10,000 frames is shorter than the longest hold, so no
        // extra record is needed to split a hold.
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
    // The version line takes 16 bytes and the name's length one more, so byte 18 is the 'c' of
    // "scenes/game", which becomes '#'. The name still decodes, leaving the checksum to notice.
    flipped[18] ^= 0x40; // inside the scene's name
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a replay"},
        {"another format", "PK\x03\x04 zip file\n", "not a replay"},
        {"a newer version", "volley replay 3\n" + good.substr(16), "version 3"},
        {"bytes after the end", good + "x", "after the end"},
        {"a changed byte", flipped, "checksum"},
    };
    // Returning from Decode is the failure here; the refusal must also contain the expected words,
    // so being refused for another reason does not pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
    // Starts with the version line alone, so each cut has a readable format and version and just
    // its body is short. The last cuts fall inside the checksum, and those too must be called
    // truncated rather than mismatched.
    for (size_t size = std::string("volley replay 2\n").size(); size < good.size(); ++size) {
        try {
            ReplayFile::Decode(Bytes(good.substr(0, size)));
            ADD_FAILURE() << "a file cut to " << size << " of " << good.size() << " bytes decoded";
        } catch (const ReplayFormatError& e) {
            EXPECT_NE(std::string(e.what()).find("truncated"), std::string::npos) << size << ": " << e.what();
        }
    }
}

// A replay's bytes written by hand: the version line, an empty header, then the records, sealed with
// the checksum a good file has, so only what the records say is wrong.
class HandMadeReplay {
public:
    // With a one-digit version the header takes 42 bytes: 16 for the version line, 1 for the
    // scene, 8 for the clock, 16 for the random state and 1 for the store. The first record
    // therefore starts at byte 42, and the offsets in the expected messages count on that.
    explicit HandMadeReplay(int version = ReplayFile::kVersion) {
        bytes_ = "volley replay " + std::to_string(version) + "\n";
        Varint(0);                    // the scene
        bytes_.append(8, '\0');       // the wall clock
        for (int i = 0; i < 4; ++i) { // the random state
            bytes_ += '\1';
            bytes_.append(3, '\0');
        }
        Varint(0); // the store
    }
    // Writes seven bits a byte, lowest first, with the top bit set while more follow: 36000
    // becomes A0 99 02. Like the other building methods it appends to this object and returns it,
    // so calls chain in file order.
    HandMadeReplay& Varint(uint64_t v) {
        for (; v >= 0x80; v >>= 7)
            bytes_ += static_cast<char>(v | 0x80);
        bytes_ += static_cast<char>(v);
        return *this;
    }
    // A record that sets the step to 1/60 s after `skipped` unchanged frames.
    HandMadeReplay& Step(uint64_t skipped) {
        // A record is the count of unchanged frames before it, a bit mask of the fields it sets,
        // then those fields. Bit 1 is the step. The record adds a frame of its own after the
        // skipped ones.
        Varint(skipped).Varint(1);
        return StepBits();
    }
    // A record that sets the step and the safe area's insets (left, right, bottom, top).
    HandMadeReplay& StepAndInsets(uint64_t skipped, const std::array<float, 4>& insets) {
        // The mask is 513, which takes two bytes as a varint (81 04). With a one-byte skip count
        // and the 8-byte step, the insets of a first record start at byte 53, four bytes each.
        Varint(skipped).Varint(1 | 512);
        StepBits();
        for (const float inset : insets)
            Little(inset);
        return *this;
    }
    // An empty mask marks the end record, which adds the skipped frames but none of its own:
    // Step(0).End(3) makes 4 frames.
    HandMadeReplay& End(uint64_t skipped) { return Varint(skipped).Varint(0); }
    // Cut after `size` bytes, before the checksum.
    std::string Cut(size_t size) const { return bytes_.substr(0, size); }
    // Counts the bytes before the checksum, so a cut can be placed relative to the last field
    // written.
    size_t Size() const { return bytes_.size(); }
    // Appends the 64-bit FNV-1a hash of everything from the version line on, lowest byte first.
    // The builder itself is left unsealed, so it can still be extended or cut. The cast to uint8_t
    // matters: a signed char above 0x7F would be sign-extended and change the hash's upper bits.
    std::string Sealed() const {
        uint64_t hash = 14695981039346656037ull;
        for (const char c : bytes_)
            hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
        std::string sealed = bytes_;
        for (int i = 0; i < 8; ++i)
            sealed += static_cast<char>(hash >> (8 * i));
        return sealed;
    }

private:
    HandMadeReplay& StepBits() { return Little(1.0 / 60.0); }
    // Emits the value's bytes lowest first, as many as its type has: 4 for a float, 8 for a
    // double. The type of the argument thus decides the layout, and the copy into bits expects a
    // little-endian host.
    template <class T> HandMadeReplay& Little(T value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof value);
        for (size_t i = 0; i < sizeof value; ++i)
            bytes_ += static_cast<char>(bits >> (8 * i));
        return *this;
    }

    std::string bytes_;
};

// A small file must not hold an endless run: each record holds at most minutes of unchanged frames,
// and no replay more than a few hours.
TEST(ReplayFileTest, AFilesFramesAreBoundedByItsRecordsAndACap) {
    // The expected messages below spell the limits out as 36000 held frames and 864000 frames in
    // all, so they must change together with the constants.
    constexpr uint64_t kHeld = ReplayFile::kMaxHeldFrames;
    // Frame 0, then records of a frame and its longest hold, then an end record for the frames left.
    const uint64_t heldRecords = (ReplayFile::kMaxFrames - 1) / (kHeld + 1);
    // Here 863999 / 36001 gives 23 full records and leaves 35976 frames. A remainder is at most
    // kHeld, so the end record stays within its own limit.
    const uint64_t rest = ReplayFile::kMaxFrames - 1 - heldRecords * (kHeld + 1);
    HandMadeReplay longest;
    longest.Step(0);
    for (uint64_t i = 0; i < heldRecords; ++i)
        longest.Step(kHeld);
    // Copied before either end record is added, so the two replays differ in that record alone.
    // Its 35977 frames are still a legal hold, which means just the cap on the whole replay can
    // refuse it.
    HandMadeReplay tooLong = longest;
    longest.End(rest);
    tooLong.End(rest + 1);
    // The count for a good case is worked out by hand: frame 0, kHeld unchanged frames, the
    // record's own frame and kHeld more give 2 * kHeld + 2, or 72002.
    const struct {
        const char* name;
        std::string bytes;
        const char* says; // empty: it decodes
        int32_t frames;
    } cases[] = {
        {"2,147,483,646 frames in a few bytes", HandMadeReplay().Step(0).End(2'147'483'645).Sealed(),
         "frame record 1 holds 2147483645 unchanged frames", 0},
        {"a record held as long as a record may be", HandMadeReplay().Step(0).Step(kHeld).End(kHeld).Sealed(),
         "", static_cast<int32_t>(2 * kHeld + 2)},
        {"a record held a frame longer", HandMadeReplay().Step(0).Step(kHeld + 1).End(0).Sealed(),
         "holds 36001 unchanged frames", 0},
        {"the longest replay", longest.Sealed(), "", ReplayFile::kMaxFrames},
        {"a frame more", tooLong.Sealed(), "more than 864000 frames", 0},
    };
    // A case with an empty message must decode to the given count. The others must be refused, and
    // even a refusal over limits has to give a byte offset.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(ReplayFile::Decode(Bytes(c.bytes)).frameCount, c.frames);
            EXPECT_STREQ(c.says, "") << "decoded";
        } catch (const ReplayFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(" at byte "), std::string::npos) << e.what();
        }
    }
}

// Version 2 keeps the screen's insets; version 1 kept none, and still plays as it did: with none.
TEST(ReplayFileTest, InsetsAreReadFromVersionTwoAndADamagedInsetIsRefused) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // This replay is 69 bytes long without an end record: 42 of header, 3 of skip count and mask,
    // 8 of step and 16 of insets. Cutting 10 leaves 59, which is inside the right inset at bytes
    // 57 to 60.
    HandMadeReplay cut;
    cut.StepAndInsets(0, {1.f, 2.f, 3.f, 4.f});
    // The offsets follow from the layout. A field the version does not know is reported at the
    // start of its record, byte 42. A bad value is reported just after it has been read: the
    // bottom inset fills bytes 61 to 64, hence byte 65.
    const struct {
        const char* name;
        std::string bytes;
        const char* says; // empty: it decodes, with `insets` from frame 0
        ScreenInsets insets;
    } cases[] = {
        {"insets in version 2",
         HandMadeReplay().StepAndInsets(0, {141.f, 63.f, 0.f, 0.f}).End(3).Sealed(),
         "",
         {141.f, 63.f, 0.f, 0.f}},
        {"version 1, which kept none", HandMadeReplay(1).Step(0).End(3).Sealed(), "", {}},
        {"insets in version 1",
         HandMadeReplay(1).StepAndInsets(0, {0.f, 0.f, 102.f, 141.f}).End(0).Sealed(),
         "bad replay at byte 42: frame record 0 has unknown fields",
         {}},
        {"a NaN inset",
         HandMadeReplay().StepAndInsets(0, {0.f, 0.f, kNan, 141.f}).End(0).Sealed(),
         "bad replay at byte 65: the safe area's bottom inset is not a usable number",
         {}},
        {"an endless inset",
         HandMadeReplay().StepAndInsets(0, {kInfinity, 0.f, 0.f, 0.f}).End(0).Sealed(),
         "the safe area's left inset is not a usable number",
         {}},
        {"an inset past any screen",
         HandMadeReplay().StepAndInsets(0, {0.f, 0.f, 0.f, 1e9f}).End(0).Sealed(),
         "the safe area's top inset is not a usable number",
         {}},
        {"cut inside the insets",
         cut.Cut(cut.Size() - 10),
         "truncated replay: it ends at byte 59 inside the safe area's right inset",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const ReplayFile read = ReplayFile::Decode(Bytes(c.bytes));
            EXPECT_STREQ(c.says, "") << "decoded";
            ASSERT_FALSE(read.changes.empty());
            EXPECT_EQ(read.changes[0].input.safeArea, c.insets);
            EXPECT_EQ(read.frameCount, 4);
            // Written again, it is a version 2 file that reads back the same.
            const std::string again = read.Encode();
            // Holds for the version 1 case too: a file read from the old version is written back
            // in the current one.
            EXPECT_EQ(again.rfind("volley replay 2\n", 0), 0u);
            EXPECT_EQ(ReplayFile::Decode(Bytes(again)).changes[0].input.safeArea, c.insets);
        } catch (const ReplayFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // An empty string is found in any message, so without this check a case that should
            // decode would pass when it is refused.
            EXPECT_STRNE(c.says, "") << e.what();
        }
    }
}

TEST(ReplayFileTest, ALongStillnessIsWrittenInRecordsThatReadBackAsOneHold) {
    std::ostringstream out;
    ReplayFile header;
    header.random = {1, 1, 1, 1};
    ReplayWriter writer(out, header);
    InputState input;
    // Five times the longest hold in frames, and more added through Hold, come to 252,007 frames.
    // One record cannot hold them, so the writer has to split the stillness into several.
    constexpr int kFrames = 5 * ReplayFile::kMaxHeldFrames;
    for (int frame = 0; frame < kFrames; ++frame)
        writer.Frame(1.0 / 60.0, input);
    writer.Hold(2 * ReplayFile::kMaxHeldFrames + 7);
    writer.Finish();
    const ReplayFile read = ReplayFile::Decode(Bytes(out.str()));
    EXPECT_EQ(read.frameCount, kFrames + 2 * ReplayFile::kMaxHeldFrames + 7);
    EXPECT_EQ(read.changes.size(), 1u) << "a record that only repeats the step changes nothing";
    // The decoded file has a single change, so Encode must split the hold in the same places as
    // the streaming writer did, whether the frames came one by one or through Hold.
    EXPECT_EQ(read.Encode(), out.str());
}

TEST(ReplayFileTest, AWriterRefusesAFrameBeyondTheLongestReplay) {
    std::ostringstream out;
    ReplayFile header;
    header.random = {1, 1, 1, 1};
    ReplayWriter writer(out, header);
    writer.Frame(1.0 / 60.0, InputState{});
    // One frame and a hold of 863,999 reach the limit exactly, which is still allowed; the next
    // frame is the first one refused.
    writer.Hold(ReplayFile::kMaxFrames - 1);
    EXPECT_TRUE(writer.Full());
    EXPECT_THROW(writer.Frame(1.0 / 60.0, InputState{}), ReplayFormatError);
    EXPECT_THROW(writer.Hold(1), ReplayFormatError);
    // The refused calls must leave the writer as it was, so that a recording that hits the limit
    // can still be finished and read.
    writer.Finish();
    EXPECT_EQ(ReplayFile::Decode(Bytes(out.str())).frameCount, ReplayFile::kMaxFrames);
}

// Whatever a damaged byte does, the message says where: at the byte where decoding failed, or, when
// the damage still decodes, at the checksum that does not match.
TEST(ReplayFileTest, EveryChangedByteIsReportedWithAnOffset) {
    const std::string good = SampleRun().Encode();
    for (size_t at = 0; at < good.size(); ++at) {
        // The two flips reach different failures: 0x01 alters a value slightly, while 0x80
        // switches a varint's continuation bit or breaks plain text. The search is for "byte "
        // alone because the wording differs between truncation, bad values and the checksum.
        for (const uint8_t flip : {0x01, 0x80}) {
            std::string bad = good;
            bad[at] = static_cast<char>(bad[at] ^ flip);
            try {
                ReplayFile::Decode(Bytes(bad));
                ADD_FAILURE() << "byte " << at << " changed and the file decoded";
            } catch (const ReplayFormatError& e) {
                EXPECT_NE(std::string(e.what()).find("byte "), std::string::npos) << at << ": " << e.what();
            }
        }
    }
    try {
        std::string bad = good;
        // Byte 20 is the 'n' of "scenes", which turns into 'o'. The offset expected is that of the
        // checksum, the last 8 bytes of the file, not that of the altered byte.
        bad[20] = static_cast<char>(bad[20] ^ 1); // inside the scene's name: it still decodes
        ReplayFile::Decode(Bytes(bad));
        ADD_FAILURE() << "decoded";
    } catch (const ReplayFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("the checksum at byte " + std::to_string(good.size() - 8)),
                  std::string::npos)
            << e.what();
    }
}

TEST(ReplayFileTest, AWrongFirstLineSaysWhatIsWrongAndWhere) {
    const std::string good = SampleRun().Encode();
    const std::string body = good.substr(std::string("volley replay 2\n").size());
    // "volley replay " is 14 characters long, so the version number is at byte 14. The NUL case
    // passes its length, 17, because a string built from a plain literal would end at the NUL. The
    // file with no line end is 100 bytes long, yet is refused at byte 65 without looking for a
    // newline to its end.
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"a newer version", "volley replay 3\n" + body,
         "at byte 14: a replay of version 3, which this build cannot read; it reads versions 1 and 2"},
        {"CR LF, as a text-mode copy writes it", "volley replay 2\r\n" + body, "ends in CR LF"},
        {"a NUL in the version", std::string("volley replay 2\0\n", 17) + body, "version 2\\0,"},
        {"no line end", std::string(100, 'x'), "at byte 65"},
        {"another format", "PK\x03\x04 zip file\n",
         "(at byte 0): the file starts with \"PK\\x03\\x04 zip file\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReplayFile::Decode(Bytes(c.bytes));
            ADD_FAILURE() << "decoded";
        } catch (const ReplayFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(ReplayFileTest, AReplayNamesItsProgramAndAnotherProgramRefusesIt) {
    ReplayFile balloons = SampleRun();
    balloons.program = "balloons";
    const std::string bytes = balloons.Encode();
    EXPECT_EQ(bytes.substr(0, bytes.find('\n')), "balloons replay 2");
    // Without a program argument Decode accepts a replay of any program and reports whose it is;
    // with one, the names must match.
    EXPECT_EQ(ReplayFile::Decode(Bytes(bytes)).program, "balloons") << "read without a program named";
    EXPECT_EQ(ReplayFile::Decode(Bytes(bytes), "balloons").changes.size(), balloons.changes.size());
    try {
        ReplayFile::Decode(Bytes(bytes), "volley");
        ADD_FAILURE() << "volley played a replay of balloons";
    } catch (const ReplayFormatError& e) {
        EXPECT_STREQ(e.what(),
                     "not a replay of volley: it is a replay of balloons, which only that program can play");
    }
    // What volley wrote before replays named their program reads the same.
    EXPECT_EQ(ReplayFile::Decode(Bytes(SampleRun().Encode()), "volley").scene, "scenes/game");
}

TEST(ReplayFileTest, AProgramNameThatCannotHeadAReplayIsRefused) {
    // The name shares the first line with the format's own words, so an empty name, a line break
    // or spaces would make that line unreadable. The hash writer puts the name in a first line too
    // and refuses the same names in its constructor.
    for (const std::string& name : {std::string(), std::string("two\nlines"), std::string("my replay tool"),
                                    std::string(ReplayFile::kMaxProgram + 1, 'x')}) {
        SCOPED_TRACE(name);
        ReplayFile file = SampleRun();
        file.program = name;
        EXPECT_THROW(file.Encode(), ReplayFormatError);
        std::ostringstream out;
        EXPECT_THROW(ReplayHashWriter(out, name), ReplayFormatError);
    }
    // Refused before the file is touched: what was there stays.
    const std::filesystem::path kept = std::filesystem::temp_directory_path() / "volley-kept.replay";
    SampleRun().Save(kept);
    ReplayFile bad = SampleRun();
    bad.program = "two\nlines";
    EXPECT_THROW(bad.Save(kept), ReplayFormatError);
    // The earlier replay must still load after the refused Save, which shows that the name is
    // checked before the file is opened for writing.
    EXPECT_EQ(ReplayFile::Load(kept).frameCount, SampleRun().frameCount);
    std::filesystem::remove(kept);
    // A name of exactly kMaxProgram characters is still accepted, the other side of the limit
    // tested above.
    ReplayFile longest = SampleRun();
    longest.program = std::string(ReplayFile::kMaxProgram, 'x');
    EXPECT_EQ(ReplayFile::Decode(Bytes(longest.Encode())).program, longest.program);
}

StateDigest Digest(std::vector<StateDigest::Item> items) {
    StateDigest digest;
    for (auto& item : items)
        digest.Add(item.name, item.hash);
    return digest;
}

// Frames 0..count-1 of a run with two bodies; `changed` alters body B's hash from that frame on.
ReplayHashes TwoBodies(int count, int changed = -1) {
    // Body A's hash differs on each frame while body B's stays 7, so a difference can be pinned on
    // B. The run goes through the text form and back, and what was read must equal what the writer
    // kept in memory; callers get the copy that was read. The default of -1 changes nothing.
    std::ostringstream out;
    ReplayHashWriter writer(out, "volley");
    for (int frame = 0; frame < count; ++frame)
        writer.Frame(Digest(
            {{"body A", uint64_t(frame)}, {"body B", uint64_t(changed >= 0 && frame >= changed ? 999 : 7)}}));
    writer.Finish();
    std::istringstream in(out.str());
    ReplayHashes read = ReplayHashes::Read(in);
    EXPECT_EQ(read.totals, writer.Hashes().totals);
    EXPECT_EQ(read.details, writer.Hashes().details);
    return read;
}

TEST(ReplayHashesTest, TheFirstFrameAndItemThatDifferAreNamed) {
    // In a run of 400 frames the items are kept at frames 0, 180 and 360 and at the last, 399,
    // while a total is kept for each frame. A change at 360 or 399 can therefore be named at once,
    // but one at 200 is named from the items of frame 360. The altered hash, 999, prints as 3e7.
    const ReplayHashes expected = TwoBodies(400);
    EXPECT_EQ(ReplayHashes::Compare(expected, TwoBodies(400)), "");
    EXPECT_EQ(ReplayHashes::FirstDifference(expected, TwoBodies(400, 360)), 360);
    EXPECT_EQ(ReplayHashes::Compare(expected, TwoBodies(400, 360)),
              "frame 360 differs first: 'body B' (0000000000000007 expected, 00000000000003e7)");
    EXPECT_NE(ReplayHashes::Compare(expected, TwoBodies(400, 200))
                  .find("frame 200 differs first; the items are kept "
                        "every 180 frames, and at frame 360: 'body B'"),
              std::string::npos);
    EXPECT_NE(ReplayHashes::Compare(expected, TwoBodies(400, 399)).find("frame 399 differs first: 'body B'"),
              std::string::npos)
        << "the last frame keeps its items";
    EXPECT_EQ(ReplayHashes::Compare(expected, TwoBodies(300)),
              "the runs agree on their first 300 frames, then one ends: 400 frames expected, 300 played");
    EXPECT_EQ(ReplayHashes::DescribeItems({{"a", 1}, {"b", 2}}, {{"b", 2}, {"c", 3}}),
              "'a' is missing, 'c' is new");
    // A part that heals before the next kept frame is still the first difference.
    ReplayHashes healed = TwoBodies(400);
    // Alters the total of frame 100 and nothing else, so the items kept at frame 180 still match
    // the expected ones.
    healed.totals[100] ^= 1;
    EXPECT_EQ(
        ReplayHashes::Compare(expected, healed),
        "frame 100 differs first; the items are kept every 180 frames, and at frame 180 they agree again");
}

// What a run compared with `expected` keeps: a total a frame and one frame's items, not the whole list.
ReplayHashes KeptAgainst(const ReplayHashes& expected, int count, int changed = -1) {
    std::ostringstream out;
    // The writer gets the expected run by address and compares while frames come in, so that run
    // must stay alive and unchanged until the writer is done.
    ReplayHashWriter writer(out, "volley", ReplayHashWriter::Keep::Totals, &expected);
    for (int frame = 0; frame < count; ++frame) {
        const uint64_t b = changed >= 0 && frame >= changed ? 999 : 7;
        writer.Frame(Digest({{"body A", uint64_t(frame)}, {"body B", b}}));
    }
    writer.Finish();
    EXPECT_EQ(writer.Frames(), count);
    EXPECT_LE(writer.Hashes().details.size(), 1u);
    return writer.Hashes();
}

TEST(ReplayHashesTest, ARunComparedAsItGoesKeepsOnlyWhatTheComparisonNames) {
    const ReplayHashes expected = TwoBodies(400);
    // The cases cover the ways two runs can part: not at all, on a kept frame, between kept
    // frames, on the last frame, and by ending sooner or later than expected.
    const struct {
        const char* name;
        ReplayHashes whole;
        ReplayHashes kept;
    } cases[] = {
        {"the same run", TwoBodies(400), KeptAgainst(expected, 400)},
        {"parts at a kept frame", TwoBodies(400, 360), KeptAgainst(expected, 400, 360)},
        {"parts between kept frames", TwoBodies(400, 200), KeptAgainst(expected, 400, 200)},
        {"parts at the last frame", TwoBodies(400, 399), KeptAgainst(expected, 400, 399)},
        {"ends early", TwoBodies(300), KeptAgainst(expected, 300)},
        {"goes on longer", TwoBodies(450), KeptAgainst(expected, 450)},
    };
    // Keeping one frame's items must lose nothing a report needs, so both forms of a run have to
    // give the same message, word for word.
    for (const auto& c : cases)
        EXPECT_EQ(ReplayHashes::Compare(expected, c.kept), ReplayHashes::Compare(expected, c.whole))
            << c.name;

    std::ostringstream out;
    // With Keep::Nothing the writer holds no hashes in memory, yet the text it streams must still
    // contain every total.
    ReplayHashWriter streaming(out, "volley", ReplayHashWriter::Keep::Nothing);
    for (int frame = 0; frame < 400; ++frame)
        streaming.Frame(Digest({{"body A", uint64_t(frame)}, {"body B", 7}}));
    streaming.Finish();
    EXPECT_TRUE(streaming.Hashes().totals.empty());
    EXPECT_TRUE(streaming.Hashes().details.empty());
    std::istringstream in(out.str());
    EXPECT_EQ(ReplayHashes::Read(in).totals, expected.totals) << "what streams out is the whole list";
}

TEST(ReplayHashesTest, ABadListIsRefusedWithItsLine) {
    const struct {
        const char* text;
        const char* program; // the program reading it; empty: any
        const char* says;
    } cases[] = {
        {"volley replay 1\n", "", "not a hash list"},
        {"", "volley", "the file is empty, where its first line is \"volley replay hashes 1\""},
        {" replay hashes 1\n0 0123456789abcdef\n", "", "not a hash list of version 1"},
        {"volley replay hashes 2\n", "volley", "the first line is not \"volley replay hashes 1\""},
        {"balloons replay hashes 1\n0 0123456789abcdef\n", "volley",
         "not a hash list of volley: it lists a run of balloons"},
        {"volley replay hashes 1\n0 0123456789abcdef\n2 0123456789abcdef\n", "",
         "line 3: frame 2 where frame 1"},
        {"volley replay hashes 1\n0 0123\n", "", "line 2"},
        {"volley replay hashes 1\n  0123456789abcdef time\n", "", "an item before the first frame"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        try {
            ReplayHashes::Read(in, c.program);
            ADD_FAILURE() << c.text;
        } catch (const ReplayFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace engine
