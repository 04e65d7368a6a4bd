/*
 * Writes a run to disk while it is played, as a replay, a list of state hashes, or both. The clock
 * from WrapClock has to be in place before Begin writes the replay's header, and Frame then
 * appends one step with its input. Hashes need no Begin, since their writer exists from
 * construction. An engaged replay_ means a recording is in progress; once it is finished,
 * recordedFrames_ holds its length, so SaveCopy works both during and after recording.
 */
#include "engine/platform/ReplayRecorder.h"

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/SteppedClock.h"
#include "engine/core/World.h"

#include <iterator>

namespace engine {
namespace {

// Truncation is added to either mode, so an earlier file at the path is emptied as soon as the
// recorder is constructed.
void Open(std::ofstream& out, const std::filesystem::path& path, std::ios::openmode mode) {
    out.open(path, mode | std::ios::trunc);
    if (!out)
        throw ReplayFormatError("cannot write '" + path.string() + "'");
}

} // namespace

ReplayRecorder::ReplayRecorder(const std::filesystem::path& replay, const std::filesystem::path& hashes,
                               std::string program, WorldDigest::Extra extra)
    : replayPath_(replay), program_(std::move(program)), extra_(std::move(extra)) {
    // Checked before any file is opened, so a throw here leaves existing files as they were.
    ReplayFile::CheckProgram(program_);
    if (!replay.empty())
        Open(replayOut_, replay, std::ios::binary);
    if (!hashes.empty()) {
        Open(hashesOut_, hashes, std::ios::out);
        hashes_.emplace(hashesOut_, program_, ReplayHashWriter::Keep::Nothing);
    }
}

// An exception leaving a destructor would end the process, so a failure is only logged here; a
// caller that must know of it calls Finish itself.
ReplayRecorder::~ReplayRecorder() {
    try {
        Finish();
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

std::unique_ptr<Clock> ReplayRecorder::WrapClock(std::unique_ptr<Clock> inner) {
    if (!replayOut_.is_open())
        return inner;
    auto stepped = SteppedClock::Following(std::move(inner));
    // Non-owning: the returned clock has to outlive the later Begin and Frame calls.
    clock_ = stepped.get();
    return stepped;
}

void ReplayRecorder::Begin(World& world, const std::string& scene) {
    if (!replayOut_.is_open())
        return;
    ReplayFile header;
    header.program = program_;
    header.scene = scene;
    header.wallStart = clock_->WallStart();
    header.random = Random::GetState();
    if (world.HasStore())
        header.store = world.Store().Entries();
    replay_.emplace(replayOut_, header);
}

void ReplayRecorder::Frame(World& world) {
    if (replay_ && replay_->Full()) {
        Log::Warning("The recording stops at " + std::to_string(ReplayFile::kMaxFrames) +
                     " frames, the longest a replay holds; the game goes on.");
        FinishReplay();
    }
    // Tested again because reaching the limit above has just reset replay_; hashes continue
    // regardless.
    if (replay_)
        replay_->Frame(clock_->LastStep(), world.GetInput());
    if (hashes_)
        hashes_->Frame(WorldDigest::Take(world, extra_));
}

void ReplayRecorder::Finish() {
    FinishReplay();
    if (hashes_) {
        hashes_->Finish();
        hashes_.reset();
        hashesOut_.close();
    }
}

void ReplayRecorder::FinishReplay() {
    if (replay_) {
        replay_->Finish();
        // Closed before the check, as buffered bytes may fail to reach the disk only now.
        replayOut_.close();
        if (!replayOut_)
            throw ReplayFormatError("cannot write '" + replayPath_.string() + "'");
        Log::Info(std::to_string(replay_->Frames()) + " frames recorded to " + replayPath_.string() + ".");
        recordedFrames_ = replay_->Frames();
        replay_.reset();
    }
}

int32_t ReplayRecorder::SaveCopy(const std::filesystem::path& copy) {
    if (replayPath_.empty())
        throw ReplayFormatError("nothing is being recorded");
    if (!replay_ && recordedFrames_ < 0)
        throw ReplayFormatError("the recording has not started yet");
    // Renamed over the recording, the copy would leave the recording going on into a file that has no
    // name any more: its later frames, and its end, would be lost.
    std::error_code same;
    // With the error code, a copy that does not exist yet yields false instead of throwing.
    if (std::filesystem::equivalent(copy, replayPath_, same))
        throw ReplayFormatError("cannot copy the recording '" + replayPath_.string() + "' over itself");
    // The file is read back through a second stream, which cannot see frames still buffered in
    // this one.
    if (replay_)
        replayOut_.flush();
    std::ifstream in(replayPath_, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    if (!in && !in.eof())
        throw ReplayFormatError("cannot read the recording '" + replayPath_.string() + "'");
    const int32_t frames = replay_ ? replay_->Frames() : recordedFrames_;
    // A finished recording already has its ending in the file; a live one gets it only in the
    // copy.
    if (replay_)
        bytes += replay_->Ending();
    // Written beside and moved over, so a copy cut short never replaces a good one.
    std::filesystem::path partial = copy;
    partial += ".partial";
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::error_code error;
    if (out)
        std::filesystem::rename(partial, copy, error);
    if (!out || error) {
        std::filesystem::remove(partial, error);
        throw ReplayFormatError("cannot write '" + copy.string() + "'");
    }
    return frames;
}

} // namespace engine
