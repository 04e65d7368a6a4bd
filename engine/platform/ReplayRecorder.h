#pragma once

#include "engine/core/Clock.h"
#include "engine/core/ReplayFile.h"
#include "engine/core/ReplayHashes.h"
#include "engine/platform/WorldDigest.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class SteppedClock;
class World;

// Keeps what a run consumed as a replay (--record) and its state hashes frame by frame (--hashes),
// either or both. A recording runs on a stepped clock, so the steps it writes are exactly the ones
// the run took.
class ReplayRecorder {
public:
    // Empty paths leave that part out; both files name `program` as the program the run is of. Throws
    // ReplayFormatError when a file cannot be made.
    ReplayRecorder(const std::filesystem::path& replay, const std::filesystem::path& hashes,
                   std::string program, WorldDigest::Extra extra);
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // The clock the World should run on: `inner` itself when only hashes are kept.
    std::unique_ptr<Clock> WrapClock(std::unique_ptr<Clock> inner);
    // Before the first scene loads: the store, the generator and the wall clock the run starts from.
    void Begin(World& world, const std::string& scene);
    // After each frame.
    void Frame(World& world);
    // Writes the ends of both files; a run that ends in an exception finishes them too. Idempotent.
    void Finish();
    // Writes a whole replay of the run so far to `copy` (all its frames and an end), while the
    // recording goes on: how a run that never quits (a browser tab) hands its replay over. Returns the
    // frames it holds. Throws ReplayFormatError when nothing is recorded or a file cannot be written.
    int32_t SaveCopy(const std::filesystem::path& copy);

private:
    void FinishReplay();

    std::filesystem::path replayPath_;
    std::ofstream replayOut_;
    std::ofstream hashesOut_;
    std::optional<ReplayWriter> replay_;
    std::optional<ReplayHashWriter> hashes_;
    SteppedClock* clock_ = nullptr;
    int32_t recordedFrames_ = -1; // once the recording is finished: its frames
    std::string program_;
    WorldDigest::Extra extra_;
};

} // namespace engine
