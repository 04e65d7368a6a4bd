/*
 * Turns a recorded run into a replay's bytes and back. On the way out, ReplayWriter writes the
 * header, compares each frame with the one before, counts unchanged frames and writes a record
 * when something changed, hashing the bytes as they go; Finish adds the end record and the
 * checksum. Encode and Save drive that same writer over a ReplayFile already in memory. On the way
 * in, Load reads the bytes and Decode walks them through a ByteReader, laying each record's fields
 * over the previous frame's values. The encode and decode functions are mirror images: a field
 * added, moved or resized in one must change in the other.
 */
#include "engine/core/ReplayFile.h"

#include "engine/core/BitCast.h"
#include "engine/core/Printable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// The standard 64-bit FNV-1a constants. They are part of the format: with other values, files
// already written would fail their checksum.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// The buffer holds "0x", 16 digits and the terminating zero: 2 + 16 + 1 = 19.
std::string Hex(uint64_t value) {
    char text[19];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Takes the hash so far and returns it extended, so hashing two pieces in turn gives the same
// result as hashing them joined. ReplayWriter relies on this to hash piece by piece what Decode
// hashes in one go. The multiplication wraps modulo 2^64 by design of the hash.
uint64_t Fnv(uint64_t hash, std::string_view bytes) {
    for (const char c : bytes)
        hash = (hash ^ static_cast<uint8_t>(c)) * kFnvPrime;
    return hash;
}

// What a record carries, one bit each; a reader refuses any other bit.
enum Field : uint32_t {
    // These bits are stored in the file, so a number can't be reused or moved. They don't give the
    // order of the fields in a record: the safe area has the highest bit but is stored right after
    // the screen.
    kStep = 1,
    kScreen = 2,
    kMouse = 4,
    kButtons = 8,
    kTouches = 16,
    kKeys = 32,
    kEditKeys = 64,
    kScroll = 128,
    kText = 256,
    kSafeArea = 512, // from version 2
    // The sum of the bits from kStep to kText (1 + 2 + ... + 256); kAllFields adds the 512 of
    // kSafeArea. A new field needs its bit added to kAllFields, or Decode refuses the records that
    // carry it.
    kVersion1Fields = 511,
    kAllFields = 1023,
};

// Limits the reader applies. The touch count and string length are checked before memory is taken
// for them, so a damaged length can't ask for a huge allocation.
constexpr size_t kMaxTouches = 64;
constexpr size_t kMaxString = 1 << 20;
constexpr float kMaxCoordinate = 1e7f;

// The byte stored before each store value. The numbers are part of the format and must stay as
// they are.
enum class StoredType : uint8_t { Int = 0, Float = 1, String = 2 };

// Compares bits, not values: 0.0 and -0.0 count as different, and a NaN equals itself when its
// bits match. A replay must hand back the exact bits, and with == a NaN would look changed on
// every frame.
bool Same(float a, float b) {
    return BitCast<uint32_t>(a) == BitCast<uint32_t>(b);
}
bool Same(glm::vec2 a, glm::vec2 b) {
    return Same(a.x, b.x) && Same(a.y, b.y);
}

bool SameInsets(const ScreenInsets& a, const ScreenInsets& b) {
    return Same(a.left, b.left) && Same(a.right, b.right) && Same(a.bottom, b.bottom) && Same(a.top, b.top);
}

// Order counts: the same touches listed in another order are a change, since the replay must give
// them back in the order the game saw.
bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].fingerId != b[i].fingerId || !Same(a[i].position, b[i].position) ||
            !Same(a[i].deltaPosition, b[i].deltaPosition) || a[i].phase != b[i].phase)
            return false;
    return true;
}

// Bits 0 to 2 are the buttons held, 3 to 5 those pressed, 6 to 8 those released. Button 1 held and
// just pressed sets bits 1 and 4, which is 2 + 16 = 18. DecodeFields unpacks the same layout.
uint16_t Buttons(const InputState& input) {
    uint16_t bits = 0;
    for (int b = 0; b < 3; ++b)
        bits |= static_cast<uint16_t>((input.mouseButtons[b] ? 1 : 0) << b |
                                      (input.mouseButtonsDown[b] ? 1 : 0) << (b + 3) |
                                      (input.mouseButtonsUp[b] ? 1 : 0) << (b + 6));
    // The focus loss rides with the buttons: files from before it read as never losing focus.
    bits |= static_cast<uint16_t>((input.focusLost ? 1 : 0) << 9);
    return bits;
}

// Returns the mask of fields that differ from the previous frame, 0 when nothing does. For the
// first frame the previous one is a default ReplayFrame, which is also where Decode starts. A
// field still at its default is therefore left out of the file, and changing a default in
// InputState changes how existing files read. A member of InputState not compared here, directly
// or through Buttons, is lost from the replay without an error.
uint32_t Changed(const ReplayFrame& previous, double step, const InputState& input) {
    const InputState& was = previous.input;
    uint32_t mask = 0;
    if (BitCast<uint64_t>(step) != BitCast<uint64_t>(previous.step))
        mask |= kStep;
    if (!Same(input.screenSize, was.screenSize) || !Same(input.dpi, was.dpi))
        mask |= kScreen;
    if (!SameInsets(input.safeArea, was.safeArea))
        mask |= kSafeArea;
    if (!Same(input.mousePosition, was.mousePosition))
        mask |= kMouse;
    if (Buttons(input) != Buttons(was))
        mask |= kButtons;
    if (!SameTouches(input.touches, was.touches))
        mask |= kTouches;
    if (input.keysHeld != was.keysHeld || input.keysDown != was.keysDown)
        mask |= kKeys;
    if (input.editKeysHeld != was.editKeysHeld || input.editKeysDown != was.editKeysDown)
        mask |= kEditKeys;
    if (!Same(input.scrollDelta, was.scrollDelta))
        mask |= kScroll;
    if (input.text != was.text)
        mask |= kText;
    return mask;
}

class ByteWriter {
public:
    void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) { Little(v, 2); }
    void U32(uint32_t v) { Little(v, 4); }
    void U64(uint64_t v) { Little(v, 8); }
    void F32(float v) { U32(BitCast<uint32_t>(v)); }
    void F64(double v) { U64(BitCast<uint64_t>(v)); }
    // Seven bits a byte, lowest first; the high bit says another byte follows. 300 becomes AC 02:
    // its low seven bits, 2C, with the high bit set, then 300 >> 7 = 2. Values below 128 take one
    // byte, so most short holds and small masks cost little.
    void Varint(uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
    void String(std::string_view s) {
        Varint(s.size());
        bytes_.append(s);
    }
    // Bit 0 goes to the lowest bit of the first byte. With N = 10, two bytes are written and the
    // top six bits of the second stay zero, which ByteReader::Bits checks.
    template <size_t N> void Bits(const std::bitset<N>& bits) {
        for (size_t byte = 0; byte < (N + 7) / 8; ++byte) {
            uint8_t v = 0;
            for (size_t bit = 0; bit < 8 && byte * 8 + bit < N; ++bit)
                v |= static_cast<uint8_t>(bits[byte * 8 + bit] ? 1 << bit : 0);
            U8(v);
        }
    }
    // Moves the buffer out, so this is the last call on a writer.
    std::string Take() { return std::move(bytes_); }

private:
    // Shifting out the bytes, lowest first, keeps the file the same whatever the machine's own
    // byte order: 0x0102 is written as 02 01.
    void Little(uint64_t v, int count) {
        for (int i = 0; i < count; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    std::string bytes_;
};

// Reads what ByteWriter wrote; every read past the end or of a bad value throws, naming its offset.
class ByteReader {
public:
    // Keeps a view, not a copy: the bytes must outlive the reader.
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Offset() const { return at_; }
    bool AtEnd() const { return at_ == bytes_.size(); }
    // Reports the current position, which after a read is the byte just past the bad value. FailAt
    // is for errors that should point elsewhere, such as the start of a record.
    [[noreturn]] void Fail(const std::string& why) const { FailAt(at_, why); }
    [[noreturn]] static void FailAt(size_t offset, const std::string& why) {
        throw ReplayFormatError("bad replay at byte " + std::to_string(offset) + ": " + why);
    }
    uint8_t U8(const char* what) {
        if (at_ >= bytes_.size())
            throw ReplayFormatError("truncated replay: it ends at byte " + std::to_string(at_) + " inside " +
                                    what);
        return bytes_[at_++];
    }
    uint64_t Little(int count, const char* what) {
        uint64_t v = 0;
        for (int i = 0; i < count; ++i)
            v |= static_cast<uint64_t>(U8(what)) << (8 * i);
        return v;
    }
    uint16_t U16(const char* what) { return static_cast<uint16_t>(Little(2, what)); }
    uint32_t U32(const char* what) { return static_cast<uint32_t>(Little(4, what)); }
    uint64_t U64(const char* what) { return Little(8, what); }
    float F32(const char* what) { return BitCast<float>(U32(what)); }
    double F64(const char* what) { return BitCast<double>(U64(what)); }
    // For measurements from the input: refuses NaN, infinities and magnitudes above
    // kMaxCoordinate, so code that plays the replay doesn't meet them.
    float Coordinate(const char* what) {
        const float v = F32(what);
        if (!std::isfinite(v) || std::abs(v) > kMaxCoordinate)
            Fail(std::string(what) + " is not a usable number");
        return v;
    }
    uint64_t Varint(const char* what) {
        uint64_t v = 0;
        // The shifts run from 0 to 63, so at most ten bytes are read. If the tenth still has its
        // high bit set, the loop ends and the number is refused. AC 02 reads back as 44 + (2 << 7)
        // = 300.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t byte = U8(what);
            v |= static_cast<uint64_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return v;
        }
        Fail(std::string(what) + " is longer than a 64-bit number");
    }
    std::string String(const char* what) {
        const uint64_t size = Varint(what);
        // Compares with the bytes left rather than adding the size to the position, since that sum
        // could wrap around for a huge size. The subtraction can't go below zero because the
        // position never passes the end.
        if (size > kMaxString || size > bytes_.size() - at_)
            throw ReplayFormatError("truncated replay: " + std::string(what) + " at byte " +
                                    std::to_string(at_) + " needs " + std::to_string(size) + " bytes, " +
                                    std::to_string(bytes_.size() - at_) + " are left");
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), size);
        at_ += size;
        return s;
    }
    template <size_t N> std::bitset<N> Bits(const char* what) {
        std::bitset<N> bits;
        for (size_t byte = 0; byte < (N + 7) / 8; ++byte) {
            const uint8_t v = U8(what);
            for (size_t bit = 0; bit < 8; ++bit) {
                if (byte * 8 + bit < N)
                    bits[byte * 8 + bit] = (v >> bit) & 1;
                else if ((v >> bit) & 1)
                    Fail(std::string(what) + " has unknown bits");
            }
        }
        return bits;
    }
    // The bytes consumed so far. Decode hashes them, so it must ask for them before it reads the
    // checksum itself.
    std::span<const uint8_t> Before() const { return bytes_.first(at_); }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

std::string EncodeHeader(const ReplayFile& file) {
    // Checked before anything is encoded: a line break or " replay" inside the name would make
    // DecodeHeader split the first line in the wrong place.
    ReplayFile::CheckProgram(file.program);
    ByteWriter out;
    std::string magic = file.program;
    magic.append(ReplayFile::kFormat).append(std::to_string(ReplayFile::kVersion)).append("\n");
    // Written without a length, unlike the strings below: the line end marks where it stops, and
    // the line stays readable as text.
    for (const char c : magic)
        out.U8(static_cast<uint8_t>(c));
    out.String(file.scene);
    // Signed nanoseconds since the clock's epoch, stored as their 64-bit pattern. DecodeHeader
    // casts them back to signed, so a time before the epoch survives.
    out.U64(static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(file.wallStart.time_since_epoch()).count()));
    out.U32(file.random.x);
    out.U32(file.random.y);
    out.U32(file.random.z);
    out.U32(file.random.w);
    out.Varint(file.store.size());
    for (const KeyValueStore::Entry& entry : file.store) {
        out.String(entry.key);
        if (const auto* i = std::get_if<int32_t>(&entry.value)) {
            out.U8(static_cast<uint8_t>(StoredType::Int));
            out.U32(static_cast<uint32_t>(*i));
        } else if (const auto* f = std::get_if<float>(&entry.value)) {
            out.U8(static_cast<uint8_t>(StoredType::Float));
            out.F32(*f);
        } else {
            // The remaining case must be a string: std::get throws if the value holds anything
            // else. A new kind of store value needs a branch here, a StoredType and a case in
            // DecodeHeader.
            out.U8(static_cast<uint8_t>(StoredType::String));
            out.String(std::get<std::string>(entry.value));
        }
    }
    return out.Take();
}

// `skipped` counts the unchanged frames before this record, not after it. The mask must not be 0,
// because Decode takes an empty mask for the end of the replay; Frame and Hold both see to that.
// The fields then follow in the order DecodeFields reads them, with nothing between them to mark
// where one ends.
std::string EncodeRecord(uint64_t skipped, uint32_t mask, double step, const InputState& input) {
    ByteWriter out;
    out.Varint(skipped);
    out.Varint(mask);
    if (mask & kStep)
        out.F64(step);
    // The three values share one bit: a change of the dots per inch alone writes the size again
    // too.
    if (mask & kScreen) {
        out.F32(input.screenSize.x);
        out.F32(input.screenSize.y);
        out.F32(input.dpi);
    }
    if (mask & kSafeArea) {
        out.F32(input.safeArea.left);
        out.F32(input.safeArea.right);
        out.F32(input.safeArea.bottom);
        out.F32(input.safeArea.top);
    }
    if (mask & kMouse) {
        out.F32(input.mousePosition.x);
        out.F32(input.mousePosition.y);
    }
    if (mask & kButtons)
        out.U16(Buttons(input));
    if (mask & kTouches) {
        out.Varint(input.touches.size());
        for (const Touch& touch : input.touches) {
            out.U32(static_cast<uint32_t>(touch.fingerId));
            out.F32(touch.position.x);
            out.F32(touch.position.y);
            out.F32(touch.deltaPosition.x);
            out.F32(touch.deltaPosition.y);
            out.U8(static_cast<uint8_t>(touch.phase));
        }
    }
    if (mask & kKeys) {
        out.Bits(input.keysHeld);
        out.Bits(input.keysDown);
    }
    if (mask & kEditKeys) {
        out.Bits(input.editKeysHeld);
        out.Bits(input.editKeysDown);
    }
    if (mask & kScroll) {
        out.F32(input.scrollDelta.x);
        out.F32(input.scrollDelta.y);
    }
    if (mask & kText)
        out.String(input.text);
    return out.Take();
}

// The version a file is of; the fields its records may carry follow from it.
int DecodeHeader(ByteReader& in, ReplayFile& file, std::string_view program) {
    std::string expected = "\"";
    expected.append(program.empty() ? "PROGRAM" : program)
        .append(ReplayFile::kFormat)
        .append("VERSION\" and a line end");
    std::string line;
    for (;;) {
        if (in.AtEnd())
            throw ReplayFormatError("not a replay (at byte " + std::to_string(in.Offset()) +
                                    "): the file ends inside its first line, where a replay starts with " +
                                    expected);
        // Keeps a large file that isn't a replay from being read whole in search of a line end. A
        // valid first line is much shorter: 40 bytes of name, 8 of kFormat and the version's
        // digits.
        if (line.size() > 64)
            throw ReplayFormatError("not a replay (at byte " + std::to_string(in.Offset()) +
                                    "): no line end in the first 65 bytes, where a replay starts with " +
                                    expected);
        const char c = static_cast<char>(in.U8("the first line"));
        if (c == '\n')
            break;
        line += c;
    }
    // The first match is the right one only because CheckProgram bars " replay" from names. A
    // program called "a replay" would give the line "a replay replay 2", read here as program "a"
    // and version "replay 2". A match at 0 means the name is empty.
    const size_t formatAt = line.find(ReplayFile::kFormat);
    if (formatAt == std::string::npos || formatAt == 0)
        throw ReplayFormatError("not a replay (at byte 0): the file starts with \"" +
                                Printable(line.substr(0, 40)) + "\", where a replay starts with " + expected);
    file.program = line.substr(0, formatAt);
    // Checked before the version, so a replay of another program is reported as that even when its
    // version is unknown too.
    if (!program.empty() && file.program != program)
        throw ReplayFormatError("not a replay of " + std::string(program) + ": it is a replay of " +
                                Printable(file.program) + ", which only that program can play");
    const size_t versionAt = formatAt + ReplayFile::kFormat.size();
    const std::string version = line.substr(versionAt);
    // A text-mode copy turns every line end into CR LF, the binary records' bytes included, so the rest
    // of such a file is damaged too: say so rather than read it.
    if (!version.empty() && version.back() == '\r')
        ByteReader::FailAt(line.size() - 1,
                           "the first line ends in CR LF (\"\\r\\n\"), as a text-mode copy writes line ends; "
                           "a replay is binary and must be copied byte for byte");
    int read = 0;
    std::string readable;
    for (int v = ReplayFile::kOldestVersion; v <= ReplayFile::kVersion; ++v) {
        // The text must match exactly, so "02" or "2 " is refused. The same loop builds the list
        // for the error message, "1 and 2" for the present range. `read` can use 0 for no match
        // because the versions start at 1.
        if (version == std::to_string(v))
            read = v;
        readable.append(v == ReplayFile::kOldestVersion ? ""
                        : v == ReplayFile::kVersion     ? " and "
                                                        : ", ")
            .append(std::to_string(v));
    }
    if (read == 0)
        ByteReader::FailAt(versionAt, "a replay of version " + Printable(version.substr(0, 20)) +
                                          ", which this build cannot read; it reads versions " + readable);
    file.scene = in.String("the scene");
    file.wallStart =
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(static_cast<int64_t>(in.U64("the wall clock's start")))));
    file.random.x = in.U32("the random state");
    file.random.y = in.U32("the random state");
    file.random.z = in.U32("the random state");
    file.random.w = in.U32("the random state");
    // Random::SetState throws for this state. Refusing it here reports a bad file with its
    // position, before a run is started from it.
    if ((file.random.x | file.random.y | file.random.z | file.random.w) == 0)
        in.Fail("the random state is all zeros");
    // No memory is reserved from this count. Each entry has to be read from the bytes, so a
    // made-up count ends in a truncation error.
    const uint64_t entries = in.Varint("the store's size");
    for (uint64_t i = 0; i < entries; ++i) {
        KeyValueStore::Entry entry;
        entry.key = in.String("a store key");
        // Casting any byte is well defined, as the enum's underlying type is uint8_t; a value
        // without a name lands in the default case.
        switch (static_cast<StoredType>(in.U8("a store value's type"))) {
        case StoredType::Int:
            entry.value = static_cast<int32_t>(in.U32("a store value"));
            break;
        case StoredType::Float:
            entry.value = in.F32("a store value");
            break;
        case StoredType::String:
            entry.value = in.String("a store value");
            break;
        default:
            in.Fail("the store value of '" + entry.key.substr(0, 40) + "' has an unknown type");
        }
        file.store.push_back(std::move(entry));
    }
    return read;
}

// Overwrites only the fields named in the mask. `frame` must come in holding the previous record's
// values, because those left out keep them. Decode has already refused unknown bits, so none are
// skipped here unnoticed.
void DecodeFields(ByteReader& in, uint64_t mask, ReplayFrame& frame) {
    InputState& input = frame.input;
    if (mask & kStep) {
        frame.step = in.F64("a clock step");
        // The finite test comes first because a NaN passes any "less than zero" check. A step of
        // zero is allowed.
        if (!std::isfinite(frame.step) || frame.step < 0.0)
            in.Fail("a clock step is negative or not a number");
    }
    if (mask & kScreen) {
        input.screenSize.x = in.Coordinate("the screen's width");
        input.screenSize.y = in.Coordinate("the screen's height");
        input.dpi = in.Coordinate("the dots per inch");
        if (input.screenSize.x <= 0.f || input.screenSize.y <= 0.f || input.dpi <= 0.f)
            in.Fail("the screen's size or dots per inch is not positive");
    }
    if (mask & kSafeArea) {
        input.safeArea.left = in.Coordinate("the safe area's left inset");
        input.safeArea.right = in.Coordinate("the safe area's right inset");
        input.safeArea.bottom = in.Coordinate("the safe area's bottom inset");
        input.safeArea.top = in.Coordinate("the safe area's top inset");
    }
    if (mask & kMouse) {
        input.mousePosition.x = in.Coordinate("the mouse position");
        input.mousePosition.y = in.Coordinate("the mouse position");
    }
    if (mask & kButtons) {
        const uint16_t bits = in.U16("the mouse buttons");
        // Ten bits are in use, 0 to 9, so anything left after the shift is unknown.
        if (bits >> 10)
            in.Fail("the mouse buttons have unknown bits");
        input.focusLost = (bits >> 9) & 1;
        for (int b = 0; b < 3; ++b) {
            input.mouseButtons[b] = (bits >> b) & 1;
            input.mouseButtonsDown[b] = (bits >> (b + 3)) & 1;
            input.mouseButtonsUp[b] = (bits >> (b + 6)) & 1;
        }
    }
    if (mask & kTouches) {
        const uint64_t count = in.Varint("the touch count");
        if (count > kMaxTouches)
            in.Fail(std::to_string(count) + " touches at once; at most " + std::to_string(kMaxTouches) +
                    " are kept");
        // Gives exactly the stored number of touches, dropping those of the previous record; a
        // count of 0 clears the list. The loop then sets the fields of each, so nothing stale
        // remains in the reused ones.
        input.touches.resize(count);
        for (Touch& touch : input.touches) {
            touch.fingerId = static_cast<int32_t>(in.U32("a touch"));
            touch.position.x = in.Coordinate("a touch position");
            touch.position.y = in.Coordinate("a touch position");
            touch.deltaPosition.x = in.Coordinate("a touch movement");
            touch.deltaPosition.y = in.Coordinate("a touch movement");
            const uint8_t phase = in.U8("a touch phase");
            // Checked before the cast, with Canceled taken as the highest phase. A phase added
            // after it needs this bound moved.
            if (phase > static_cast<uint8_t>(TouchPhase::Canceled))
                in.Fail("a touch has an unknown phase");
            touch.phase = static_cast<TouchPhase>(phase);
        }
    }
    if (mask & kKeys) {
        input.keysHeld = in.Bits<InputState::kKeyCount>("the keys held");
        input.keysDown = in.Bits<InputState::kKeyCount>("the keys pressed");
    }
    if (mask & kEditKeys) {
        input.editKeysHeld = in.Bits<InputState::kEditKeyCount>("the editing keys held");
        input.editKeysDown = in.Bits<InputState::kEditKeyCount>("the editing keys pressed");
    }
    if (mask & kScroll) {
        input.scrollDelta.x = in.Coordinate("the mouse wheel");
        input.scrollDelta.y = in.Coordinate("the mouse wheel");
    }
    if (mask & kText)
        input.text = in.String("the typed text");
}

} // namespace

// The stream is kept by reference and must outlive the writer. The header is encoded before
// anything is written, so a bad program name throws with the stream untouched.
ReplayWriter::ReplayWriter(std::ostream& out, const ReplayFile& header) : out_(out), checksum_(kFnvOffset) {
    Put(EncodeHeader(header));
}

// Hashes and writes together. Bytes of the header or a record sent to the stream any other way
// would be missing from the checksum, and Decode would refuse the file.
void ReplayWriter::Put(const std::string& bytes) {
    checksum_ = Fnv(checksum_, bytes);
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ReplayWriter::Refuse(int64_t frames) const {
    throw ReplayFormatError("a replay holds at most " + std::to_string(ReplayFile::kMaxFrames) + " frames; " +
                            std::to_string(frames) + " more cannot be written after " +
                            std::to_string(frames_));
}

void ReplayWriter::Frame(double step, const InputState& input) {
    // Refused before any state changes, so what has been written can still be ended with Finish.
    if (Full())
        Refuse(1);
    const uint32_t mask = Changed(previous_, step, input);
    // The first frame is always a record, so every file names its first frame's step.
    if (mask == 0 && frames_ > 0) {
        // An unchanged frame is only counted, in skipped_, and reaches the file with the next
        // record. Frames A, A, A, B are written as record (0 skipped, A), record (2 skipped, B)
        // and an end record with 0 skipped.
        Hold(1);
        return;
    }
    // Adding kStep to the first frame matters when its step is 0.0 and equals the default: Changed
    // would leave it out, and Decode requires it.
    Put(EncodeRecord(skipped_, frames_ == 0 ? mask | kStep : mask, step, input));
    skipped_ = 0;
    // Updated only when a record is written: after a held frame the previous values are the same,
    // bit for bit.
    previous_.step = step;
    previous_.input = input;
    ++frames_;
}

// Frames still held go into the end record, or a run that ends in stillness would come back short.
// The hash is extended over the end record in a temporary, leaving checksum_ as it was, so more
// frames can follow.
std::string ReplayWriter::Ending() const {
    ByteWriter end;
    end.Varint(skipped_);
    end.Varint(0);
    std::string bytes = end.Take();
    ByteWriter sum;
    sum.U64(Fnv(checksum_, bytes));
    return bytes + sum.Take();
}

void ReplayWriter::Finish() {
    // A second end record would be bytes after the end, which Decode refuses; repeated calls
    // therefore write nothing.
    if (finished_)
        return;
    finished_ = true;
    const std::string bytes = Ending();
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out_.flush();
}

// Needs a frame from Frame before it, since there is otherwise nothing to repeat: Decode refuses a
// replay whose frame 0 has no record.
void ReplayWriter::Hold(int32_t frames) {
    // Encode passes 0 here when two changes fall on neighbouring frames.
    if (frames <= 0)
        return;
    // Written as a subtraction because frames_ + frames could overflow an int32_t. The whole
    // request is refused before any of it is counted.
    if (frames > ReplayFile::kMaxFrames - frames_)
        Refuse(frames);
    // After one Frame, Hold(50000) counts 36000 frames, writes a record repeating the step as one
    // more, then counts the last 13999.
    while (frames > 0) {
        // The longest hold a record may have: the next frame is a record again, one that repeats the step.
        if (skipped_ == static_cast<uint64_t>(ReplayFile::kMaxHeldFrames)) {
            Put(EncodeRecord(skipped_, kStep, previous_.step, previous_.input));
            skipped_ = 0;
            ++frames_;
            --frames;
            continue;
        }
        // skipped_ is below the limit here, as the branch above takes the equal case; the unsigned
        // subtraction gives at least 1 and the loop advances.
        const auto held =
            std::min<uint64_t>(static_cast<uint64_t>(frames), ReplayFile::kMaxHeldFrames - skipped_);
        skipped_ += held;
        frames_ += static_cast<int32_t>(held);
        frames -= static_cast<int32_t>(held);
    }
}

std::string ReplayFile::Encode() const {
    std::ostringstream out;
    ReplayWriter writer(out, *this);
    // Changes at or past frameCount are left out. `changes` must start at frame 0 and be in
    // ascending order: the writer counts frames itself, and the first one's number is not stored.
    for (size_t i = 0; i < changes.size() && changes[i].frame < frameCount; ++i) {
        writer.Frame(changes[i].step, changes[i].input);
        // The last change holds to the end of the run. With frameCount 10 and changes at 0 and 4,
        // the calls are Frame, Hold(3), Frame, Hold(5): 1 + 3 + 1 + 5 = 10 frames.
        const int32_t next = i + 1 < changes.size() ? std::min(changes[i + 1].frame, frameCount) : frameCount;
        writer.Hold(next - changes[i].frame - 1);
    }
    writer.Finish();
    return out.str();
}

ReplayFile ReplayFile::Decode(std::span<const uint8_t> bytes, std::string_view program) {
    ByteReader in(bytes);
    ReplayFile file;
    const int version = DecodeHeader(in, file, program);
    // Version 1 kept no safe area: its files play with none, and a record of one in them is damage.
    const uint64_t known = version == 1 ? kVersion1Fields : kAllFields;
    // Carried from record to record, so each copy put in `changes` is a complete frame rather than
    // a difference. It must start at the same defaults as ReplayWriter's previous_.
    ReplayFrame current;
    uint64_t frame = 0;
    uint64_t records = 0;
    for (;; ++records) {
        const size_t recordAt = in.Offset();
        const auto record = [records] { return "frame record " + std::to_string(records); };
        const uint64_t skipped = in.Varint("a frame record");
        const uint64_t mask = in.Varint("a frame record");
        // Checked before the addition, which keeps `frame` small enough that it can't wrap.
        if (skipped > static_cast<uint64_t>(ReplayFile::kMaxHeldFrames))
            ByteReader::FailAt(recordAt, record() + " holds " + std::to_string(skipped) +
                                             " unchanged frames; a record holds at most " +
                                             std::to_string(ReplayFile::kMaxHeldFrames));
        frame += skipped;
        // A record with fields adds a frame of its own and the end record doesn't, so a replay of
        // exactly kMaxFrames frames is accepted.
        if (frame + (mask == 0 ? 0 : 1) > static_cast<uint64_t>(ReplayFile::kMaxFrames))
            ByteReader::FailAt(recordAt, record() + " ends frame " + std::to_string(frame) + ": more than " +
                                             std::to_string(ReplayFile::kMaxFrames) +
                                             " frames, the most a replay holds");
        if (mask == 0)
            break;
        // `known` is 64 bits wide, so its complement also catches bits above the 32 that
        // ReplayWriter uses.
        if (mask & ~known)
            ByteReader::FailAt(recordAt, record() + " has unknown fields");
        if (frame == 0 && !(mask & kStep))
            ByteReader::FailAt(recordAt, "the first frame has no clock step");
        // Saved before DecodeFields overwrites it, for the comparison below.
        const double step = current.step;
        current.frame = static_cast<int32_t>(frame);
        DecodeFields(in, mask, current);
        // A record that only repeats the step breaks a long hold; it changes nothing.
        const bool repeatsStep = mask == kStep && BitCast<uint64_t>(step) == BitCast<uint64_t>(current.step);
        // The first record is kept even if it looks like a repeat: a first step of 0.0 equals the
        // default, yet frame 0 must have an entry.
        if (!repeatsStep || file.changes.empty())
            file.changes.push_back(current);
        ++frame;
    }
    // Catches a first record, or a lone end record, that skips frames with nothing before it to
    // hold. A replay of no frames passes, with `changes` empty.
    if (frame > 0 && (file.changes.empty() || file.changes.front().frame != 0))
        in.Fail("frame 0 has no record");
    file.frameCount = static_cast<int32_t>(frame);
    // Taken before the checksum is read, while the reader stands right after the end record: the
    // span covers the header, the records and the end record, just what ReplayWriter hashed.
    const uint64_t expected = Fnv(
        kFnvOffset, std::string_view(reinterpret_cast<const char*>(in.Before().data()), in.Before().size()));
    const size_t checksumAt = in.Offset();
    const uint64_t checksum = in.U64("the checksum");
    // The checksum covers the whole file: it cannot say which byte changed, only that one did. What
    // read well up to it did so by chance, as other values.
    if (checksum != expected)
        throw ReplayFormatError("damaged replay: the checksum at byte " + std::to_string(checksumAt) + " (" +
                                Hex(checksum) + ") does not match the " + std::to_string(checksumAt) +
                                " bytes before it (" + Hex(expected) + "), read as " +
                                std::to_string(records) + " frame records and " + std::to_string(frame) +
                                " frames: a byte before it was changed, in a way that still reads as values");
    // The checksum says nothing about what follows it, so extra bytes, such as a second replay
    // appended, need this check.
    if (!in.AtEnd())
        in.Fail("bytes after the end of the replay");
    return file;
}

ReplayFile ReplayFile::Load(const std::filesystem::path& path, std::string_view program) {
    const std::string name = "'" + Printable(path.string()) + "'";
    // Reading a directory fails inside the stream, and a pipe would wait for a writer.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::directory)
        throw ReplayFormatError("cannot read the replay " + name + ": it is a directory, not a file");
    // If the status can't be read at all, the open below decides and reports the failure.
    if (!error && status.type() != std::filesystem::file_type::regular)
        throw ReplayFormatError("cannot read the replay " + name + ": it is not a regular file");
    // Binary mode matters: on Windows, text mode would alter line-end bytes inside the records.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ReplayFormatError("cannot read the replay " + name);
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        throw ReplayFormatError("cannot read the replay " + name + ": " + e.what());
    }
    try {
        return Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), program);
    } catch (const ReplayFormatError& e) {
        // Adds the file's name, which Decode doesn't know, in front of its message.
        throw ReplayFormatError(name + ": " + e.what());
    }
}

void ReplayFile::CheckProgram(std::string_view program) {
    const bool control = std::any_of(program.begin(), program.end(), [](char c) {
        // The cast is needed where char is signed: bytes from 0x80 up, as in UTF-8 names, would be
        // negative and count as control characters.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    if (program.empty() || program.size() > kMaxProgram || control ||
        program.find(" replay") != std::string_view::npos)
        throw ReplayFormatError("the program's name \"" + Printable(program) +
                                "\" cannot name a replay: it must be one line of 1 to " +
                                std::to_string(kMaxProgram) + " characters, without \" replay\" in it");
}

void ReplayFile::Save(const std::filesystem::path& path) const {
    // Encoded first: a replay that cannot be written leaves the file as it was.
    const std::string bytes = Encode();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check so that buffered bytes are written out first; an error that shows
    // only then, such as a full disk, is still reported.
    out.close();
    if (!out)
        throw ReplayFormatError("cannot write the replay '" + path.string() + "'");
}

} // namespace engine
