#pragma once

#include "engine/core/ReplayFile.h"
#include "engine/core/StateDigest.h"

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A run's state hashes, one a frame, and every item's hash at every DetailEvery-th frame and the last
// one: enough to name the first frame where two runs part and, near it, the items that differ.
//
// As text: a line naming the program the run is of, the format and its version ("volley replay hashes 1"
// for a run of the program volley; a program refuses another's lists), then per frame a line "FRAME TOTAL"
// (the total in 16 hex digits), followed at a detail frame by one line per item, "  HASH NAME".
struct ReplayHashes {
    static constexpr int kVersion = 1;
    // The first line is the program's name, kFormat and the version.
    static constexpr std::string_view kFormat = " replay hashes ";
    static constexpr int32_t kDetailEvery = 180;

    // The program the run is of (ApplicationConfig::name).
    std::string program = "game";
    std::vector<uint64_t> totals;
    std::map<int32_t, std::vector<StateDigest::Item>> details;

    // Throws ReplayFormatError naming the line that is wrong. With `program` given, a list of another
    // program's run is refused as well; empty: a list of any program is read.
    static ReplayHashes Read(std::istream& in, std::string_view program = {});
    static ReplayHashes Load(const std::filesystem::path& file, std::string_view program = {});
    // True when the file starts as a hash list of any program does (and so is not a replay).
    static bool LooksLikeHashes(const std::filesystem::path& file);

    // The first frame whose totals differ, or the frame after the shorter list; none when they agree.
    static std::optional<int32_t> FirstDifference(const ReplayHashes& expected, const ReplayHashes& actual);
    // Names the items that differ between two digests of one frame, the first in their order first.
    static std::string DescribeItems(const std::vector<StateDigest::Item>& expected,
                                     const std::vector<StateDigest::Item>& actual);
    // Where `actual` parts from `expected`, with the items that differ at that frame when both lists
    // kept them, else at the next frame both kept; empty when they agree.
    static std::string Compare(const ReplayHashes& expected, const ReplayHashes& actual);
};

// Writes a hash list as the run goes, holding one frame back so the last frame keeps its items.
class ReplayHashWriter {
public:
    // What the writer keeps of what it writes.
    enum class Keep {
        // Nothing: the list only streams to its output, and a run of any length needs no more memory.
        Nothing,
        // Every frame's total, and the items of the one frame that Compare(against, Hashes()) names: the
        // first kept frame, at or after the first difference from `against`, that `against` kept too.
        Totals,
        // Every total and every item list written.
        Everything,
    };

    // `program` names the program the run is of; throws ReplayFormatError when it cannot
    // (ReplayFile::CheckProgram).
    ReplayHashWriter(std::ostream& out, std::string_view program, Keep keep = Keep::Everything,
                     const ReplayHashes* against = nullptr);
    void Frame(const StateDigest& digest);
    void Finish();
    // What was kept of what was written.
    const ReplayHashes& Hashes() const { return hashes_; }
    int32_t Frames() const { return frames_; }

private:
    void WritePending(bool last);
    bool KeepsItems(int32_t frame) const;

    std::ostream& out_;
    Keep keep_;
    const ReplayHashes* against_;
    ReplayHashes hashes_;
    std::optional<StateDigest> pending_;
    int32_t frames_ = 0;
    std::optional<int32_t> firstDifference_;
    bool finished_ = false;
};

} // namespace engine
