/*
 * Reads, compares and writes lists of per-frame state hashes kept as text. Reading parses such
 * text strictly into a ReplayHashes and throws at the first malformed line. Comparing finds the
 * first frame whose totals differ, then looks for the nearest frame at or after it whose items
 * both lists hold, to name what differs. The writer takes one digest a frame through Frame and
 * ends with Finish; each digest waits in pending_ until the next call shows whether it was the
 * last. Its text has the layout that Read accepts, so the two must change together.
 */
#include "engine/core/ReplayHashes.h"

#include "engine/core/Printable.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <istream>
#include <ostream>

namespace engine {
namespace {

// Pads with zeros to the fixed width ParseHex demands: 255 gives "00000000000000ff". The buffer
// holds 16 digits and the terminating null.
std::string Hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Exactly 16 digits fill 64 bits, so a value can't overflow. The end check refuses text that only
// starts with hex digits.
bool ParseHex(std::string_view text, uint64_t& value) {
    if (text.size() != 16)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc() && end == text.data() + text.size();
}

// A name on one line of the list.
std::string OneLine(std::string name) {
    std::replace(name.begin(), name.end(), '\n', ' ');
    std::replace(name.begin(), name.end(), '\r', ' ');
    return name;
}

} // namespace

ReplayHashes ReplayHashes::Read(std::istream& in, std::string_view program) {
    std::string line;
    const std::string version = std::to_string(kVersion);
    // Used only in the error messages; the checks below compare the parts of the line one by one.
    std::string expected(program.empty() ? "PROGRAM" : program);
    expected.append(kFormat).append(version);
    if (!std::getline(in, line))
        throw ReplayFormatError("not a hash list of version " + version +
                                ": the file is empty, where its first line is \"" + expected + "\"");
    const size_t formatAt = line.find(kFormat);
    // A format at position 0 means the program's name is empty. The rest of the line must equal
    // the version, so even a trailing space is refused.
    if (formatAt == std::string::npos || formatAt == 0 || line.substr(formatAt + kFormat.size()) != version)
        throw ReplayFormatError("not a hash list of version " + version + ": the first line is not \"" +
                                expected + "\"");
    const std::string listed = line.substr(0, formatAt);
    if (!program.empty() && listed != program)
        throw ReplayFormatError("not a hash list of " + std::string(program) + ": it lists a run of " +
                                Printable(listed));
    ReplayHashes hashes;
    hashes.program = listed;
    int lineNumber = 1;
    // It throws on each call, so the code after a failed check can rely on what was checked.
    auto fail = [&](const std::string& why) {
        throw ReplayFormatError("bad hash list at line " + std::to_string(lineNumber) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // Tests the prefix only. A frame line starts with its number, so two leading spaces mark
        // an item.
        if (line.rfind("  ", 0) == 0) {
            if (hashes.totals.empty())
                fail("an item before the first frame");
            uint64_t hash = 0;
            // Two spaces, 16 digits and one space make 19 characters. The size is tested first
            // because line[18] needs it; the name is all that follows, spaces included.
            if (line.size() < 19 || !ParseHex(std::string_view(line).substr(2, 16), hash) || line[18] != ' ')
                fail("an item line is not \"  HASH NAME\"");
            // An item belongs to the frame line read last, whose number is the count of totals
            // less one.
            hashes.details[static_cast<int32_t>(hashes.totals.size() - 1)].push_back({line.substr(19), hash});
            continue;
        }
        const size_t space = line.find(' ');
        // Stays -1 when the number is absent or too large to parse, which the check against the
        // due frame then refuses.
        int64_t frame = -1;
        uint64_t total = 0;
        if (space == std::string::npos ||
            std::from_chars(line.data(), line.data() + space, frame).ptr != line.data() + space ||
            !ParseHex(std::string_view(line).substr(space + 1), total))
            fail("a frame line is not \"FRAME TOTAL\"");
        // Frames must run 0, 1, 2 without gaps or repeats, because a total's index in the vector
        // serves as its frame number.
        if (frame != static_cast<int64_t>(hashes.totals.size()))
            fail("frame " + std::to_string(frame) + " where frame " + std::to_string(hashes.totals.size()) +
                 " was due");
        hashes.totals.push_back(total);
    }
    return hashes;
}

ReplayHashes ReplayHashes::Load(const std::filesystem::path& file, std::string_view program) {
    std::ifstream in(file);
    if (!in)
        throw ReplayFormatError("cannot read the hash list '" + file.string() + "'");
    try {
        return Read(in, program);
    } catch (const ReplayFormatError& e) {
        throw ReplayFormatError("'" + file.string() + "': " + e.what());
    }
}

bool ReplayHashes::LooksLikeHashes(const std::filesystem::path& file) {
    std::ifstream in(file);
    // The first line's length is bounded: a replay's binary records may hold no line end for long.
    std::string start(ReplayFile::kMaxProgram + kFormat.size() + 1, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    // A file shorter than the buffer ends the read early, and one that can't be opened yields
    // nothing, so the result is false.
    start.resize(static_cast<size_t>(in.gcount()));
    const size_t formatAt = start.find(kFormat);
    // With no line end in the part read, find returns npos, which is greater than any position and
    // passes.
    return formatAt != std::string::npos && formatAt > 0 && start.find('\n') > formatAt;
}

std::optional<int32_t> ReplayHashes::FirstDifference(const ReplayHashes& expected, const ReplayHashes& actual) {
    const size_t common = std::min(expected.totals.size(), actual.totals.size());
    // Bounded by the shorter list, since mismatch reads as many elements of the second range as
    // the first has. Totals {5, 7, 9} against {5, 8} give frame 1; against {5, 7} they agree
    // throughout and the lengths decide, giving frame 2.
    const auto [e, a] = std::mismatch(expected.totals.begin(), expected.totals.begin() + common, actual.totals.begin());
    if (e != expected.totals.begin() + common)
        return static_cast<int32_t>(e - expected.totals.begin());
    if (expected.totals.size() != actual.totals.size())
        return static_cast<int32_t>(common);
    return std::nullopt;
}

// Matches items by name, not position: first the missing or changed ones in the order of
// `expected`, then the new ones in the order of `actual`. With eight differences, six are named
// and "and 2 more" follows.
std::string ReplayHashes::DescribeItems(const std::vector<StateDigest::Item>& expected,
                                        const std::vector<StateDigest::Item>& actual) {
    constexpr size_t kNamed = 6;
    std::vector<std::string> differing;
    std::map<std::string, uint64_t> theirs;
    // emplace keeps the first hash when a name repeats.
    for (const StateDigest::Item& item : actual)
        theirs.emplace(item.name, item.hash);
    std::map<std::string, bool> seen;
    for (const StateDigest::Item& item : expected) {
        seen[item.name] = true;
        const auto it = theirs.find(item.name);
        if (it == theirs.end())
            differing.push_back("'" + item.name + "' is missing");
        else if (it->second != item.hash)
            differing.push_back("'" + item.name + "' (" + Hex(item.hash) + " expected, " + Hex(it->second) + ")");
    }
    for (const StateDigest::Item& item : actual)
        if (!seen.contains(item.name))
            differing.push_back("'" + item.name + "' is new");
    if (differing.empty())
        return "the same items, in another order";
    std::string out = differing.front();
    for (size_t i = 1; i < std::min(differing.size(), kNamed); ++i)
        out += ", " + differing[i];
    if (differing.size() > kNamed)
        out += " and " + std::to_string(differing.size() - kNamed) + " more";
    return out;
}

std::string ReplayHashes::Compare(const ReplayHashes& expected, const ReplayHashes& actual) {
    const std::optional<int32_t> first = FirstDifference(expected, actual);
    if (!first)
        return {};
    const int32_t frame = *first;
    // True only when one list is the start of the other. It must come before the item search, as
    // one run has no such frame.
    if (static_cast<size_t>(frame) >= expected.totals.size() || static_cast<size_t>(frame) >= actual.totals.size())
        return "the runs agree on their first " + std::to_string(frame) + " frames, then one ends: " +
               std::to_string(expected.totals.size()) + " frames expected, " + std::to_string(actual.totals.size()) +
               " played";
    std::string out = "frame " + std::to_string(frame) + " differs first";
    // The map is sorted, so this visits kept frames from the difference onward and stops at the
    // first both lists have. With a difference at frame 200 and items at 0, 180 and 360 in both,
    // it reports frame 360.
    for (auto it = expected.details.lower_bound(frame); it != expected.details.end(); ++it) {
        const auto mine = actual.details.find(it->first);
        if (mine == actual.details.end())
            continue;
        if (it->first == frame)
            return out + ": " + DescribeItems(it->second, mine->second);
        out += "; the items are kept every " + std::to_string(kDetailEvery) + " frames, and at frame " +
               std::to_string(it->first);
        return out + (it->second == mine->second ? " they agree again"
                                                 : ": " + DescribeItems(it->second, mine->second));
    }
    return out + " (no later frame kept its items)";
}

// The stream and `against` are held by reference and pointer, so both must outlive the writer's
// use. The name is checked before anything is written, so a refused one leaves the stream
// untouched.
ReplayHashWriter::ReplayHashWriter(std::ostream& out, std::string_view program, Keep keep,
                                   const ReplayHashes* against)
    : out_(out), keep_(keep), against_(against) {
    ReplayFile::CheckProgram(program);
    hashes_.program = program;
    out_ << program << ReplayHashes::kFormat << ReplayHashes::kVersion << "\n";
}

void ReplayHashWriter::Frame(const StateDigest& digest) {
    // Another frame has come, so the one held back was not the last.
    WritePending(false);
    pending_ = digest;
}

bool ReplayHashWriter::KeepsItems(int32_t frame) const {
    switch (keep_) {
    case Keep::Nothing:
        return false;
    case Keep::Everything:
        return true;
    case Keep::Totals:
        // The empty details limit this to one frame. WritePending sets firstDifference_ before
        // asking, so the differing frame itself can qualify.
        return against_ && firstDifference_ && hashes_.details.empty() && against_->details.contains(frame);
    }
    return false;
}

void ReplayHashWriter::WritePending(bool last) {
    if (!pending_)
        return;
    // Numbers count from 0 as frames are written, so Frames() leaves out the one still held back.
    const int32_t frame = frames_++;
    const uint64_t total = pending_->Total();
    if (keep_ != Keep::Nothing)
        hashes_.totals.push_back(total);
    // A frame past the end of `against` counts as different; that test comes first because it
    // guards the index. A run that ends early sets nothing here.
    if (against_ && !firstDifference_ &&
        (static_cast<size_t>(frame) >= against_->totals.size() || against_->totals[frame] != total))
        firstDifference_ = frame;
    out_ << frame << ' ' << Hex(total) << '\n';
    // A run of 401 frames gets items at 0, 180, 360 and 400.
    if (last || frame % ReplayHashes::kDetailEvery == 0) {
        std::vector<StateDigest::Item>* items = KeepsItems(frame) ? &hashes_.details[frame] : nullptr;
        for (const StateDigest::Item& item : pending_->Items()) {
            // A line break in a name would split the item line and make Read fail. The cleaned
            // name is also the one kept, so kept items match those read back from the text.
            const std::string name = OneLine(item.name);
            out_ << "  " << Hex(item.hash) << ' ' << name << '\n';
            if (items)
                items->push_back({name, item.hash});
        }
    }
    pending_.reset();
}

// Must follow the last Frame, since only this writes the held frame, with its items. Further calls
// do nothing, and a run without frames leaves just the first line.
void ReplayHashWriter::Finish() {
    if (finished_)
        return;
    finished_ = true;
    WritePending(true);
    out_.flush();
}

} // namespace engine
