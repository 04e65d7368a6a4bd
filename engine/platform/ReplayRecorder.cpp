#include "engine/platform/ReplayRecorder.h"

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/SteppedClock.h"
#include "engine/core/World.h"

namespace engine {
namespace {

void Open(std::ofstream& out, const std::filesystem::path& path, std::ios::openmode mode) {
    out.open(path, mode | std::ios::trunc);
    if (!out)
        throw ReplayFormatError("cannot write '" + path.string() + "'");
}

} // namespace

ReplayRecorder::ReplayRecorder(const std::filesystem::path& replay, const std::filesystem::path& hashes,
                               std::string program, WorldDigest::Extra extra)
    : replayPath_(replay), program_(std::move(program)), extra_(std::move(extra)) {
    ReplayFile::CheckProgram(program_);
    if (!replay.empty())
        Open(replayOut_, replay, std::ios::binary);
    if (!hashes.empty()) {
        Open(hashesOut_, hashes, std::ios::out);
        hashes_.emplace(hashesOut_, program_, ReplayHashWriter::Keep::Nothing);
    }
}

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
        replayOut_.close();
        if (!replayOut_)
            throw ReplayFormatError("cannot write '" + replayPath_.string() + "'");
        Log::Info(std::to_string(replay_->Frames()) + " frames recorded to " + replayPath_.string() + ".");
        replay_.reset();
    }
}

} // namespace engine
