#pragma once

#include "engine/core/Input.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Random.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A file that is not a replay of this version, or is damaged or cut short.
class ReplayFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A frame as the World consumed it: the clock's step and the input snapshot. In a file, a frame holds
// from its number until the next one's: only the frames where something changed are kept.
struct ReplayFrame {
    int32_t frame = 0; // from 0, the World's first frame
    double step = 0.0;
    InputState input;
};

// What a run consumed, enough to run it again exactly: the first scene, the store and the global
// generator it started from, the wall clock's start (the seed of whatever reads the time of day), and
// every frame's clock step and input.
//
// The file is a text line naming the program the run is of, the format and its version ("volley replay
// 2" for a run of the program volley; a program refuses another's replays), then little-endian
// binary: the header, one record per frame whose input or step changed (the frames skipped since the
// last record, a mask of what changed, the changed fields), an end record (the frames skipped since
// the last record and an empty mask), and a 64-bit FNV-1a checksum of every byte before it. Whether a
// text field has the keyboard is not kept: the game's own state decides it again in the replay.
//
// Version 2 added the screen's safe-area insets, kept like its size: in the first record when they are
// not all zero, then in each record where they change. Version 1 files, which kept none, are still
// read and play as they always have: with no insets.
//
// A replay holds at most kMaxFrames frames (four hours at 60 frames a second), and a record at most
// kMaxHeldFrames unchanged frames after it (ten minutes): the writer breaks a longer stillness with a
// record that repeats the step. A file's frames are so bounded by its length in bytes, and a damaged
// or made-up file cannot ask for a run that does not end.
struct ReplayFile {
    // The version written; every version from kOldestVersion on is read.
    static constexpr int kVersion = 2;
    static constexpr int kOldestVersion = 1;
    // The first line is the program's name, kFormat and the version.
    static constexpr std::string_view kFormat = " replay ";
    static constexpr int32_t kMaxFrames = 4 * 60 * 60 * 60;
    static constexpr int32_t kMaxHeldFrames = 10 * 60 * 60;

    // The program the run is of (ApplicationConfig::name).
    std::string program = "game";
    std::string scene;
    std::chrono::system_clock::time_point wallStart{};
    Random::State random{};
    std::vector<KeyValueStore::Entry> store;
    // In frame order, the first one frame 0; each holds until the next.
    std::vector<ReplayFrame> changes;
    int32_t frameCount = 0;

    std::string Encode() const;
    // Throws ReplayFormatError naming what is wrong and where. With `program` given, a replay of another
    // program is refused as well; empty: a replay of any program is read.
    static ReplayFile Decode(std::span<const uint8_t> bytes, std::string_view program = {});
    // Throws ReplayFormatError when the file cannot be read or written, or is not a good replay (of
    // `program`, when given).
    static ReplayFile Load(const std::filesystem::path& file, std::string_view program = {});
    // Throws ReplayFormatError unless `program` can name a program in a replay's or a hash list's first
    // line: one line of at most kMaxProgram bytes, without control characters or " replay" inside.
    static void CheckProgram(std::string_view program);
    static constexpr size_t kMaxProgram = 40;
    void Save(const std::filesystem::path& file) const;
};

// Writes a replay as the run goes: the header first, then each frame, then the end. A run cut short
// leaves a file without its end, which Decode refuses as truncated.
class ReplayWriter {
public:
    // The changes of `header` are not written: give every frame to Frame, in order.
    ReplayWriter(std::ostream& out, const ReplayFile& header);
    // Throws ReplayFormatError once the replay is Full().
    void Frame(double step, const InputState& input);
    // The last frame given repeats this many more times; throws past the longest replay.
    void Hold(int32_t frames);
    void Finish();
    // The bytes that would end the replay after what has been written so far (the end record and the
    // checksum), leaving the writer open: what was written, then these, is a whole replay.
    std::string Ending() const;
    int32_t Frames() const { return frames_; }
    // The replay holds ReplayFile::kMaxFrames frames: no more can be written.
    bool Full() const { return frames_ >= ReplayFile::kMaxFrames; }

private:
    void Put(const std::string& bytes);
    void Refuse(int64_t frames) const;

    std::ostream& out_;
    uint64_t checksum_;
    ReplayFrame previous_;
    int32_t frames_ = 0;
    uint64_t skipped_ = 0;
    bool finished_ = false;
};

} // namespace engine
