/*
 * Plays a recorded run again in a World of its own and reduces the state after each frame to a
 * hash. Run loads the files, chooses where the hash list goes and turns the outcome into an exit
 * status; Play does the simulating. For a comparison the other side is played or loaded first,
 * then the main replay is played against it. If two replays part, both are played once more up to
 * that frame, to name what differs.
 */
#include "engine/platform/ReplayRunner.h"

#include "engine/core/Errors.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/ReplayPlayback.h"
#include "engine/core/World.h"
#include "engine/platform/WorldDigest.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {

// The replay's own data dir, gone when the replay is.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "replay-XXXXXX").string();
        // mkdtemp writes the unique name over the six X's in the buffer itself, so path_ is set
        // from pattern only after it has succeeded.
        if (!::mkdtemp(pattern.data()))
            throw EngineError("cannot make a temporary folder for the replay's store in " +
                              std::filesystem::temp_directory_path().string());
        path_ = pattern;
    }
    ~ScratchDirectory() {
        // With an error_code, remove_all reports file errors instead of throwing; an exception
        // leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string Frames(size_t count) { return std::to_string(count) + (count == 1 ? " frame" : " frames"); }

} // namespace

ReplayHashes ReplayRunner::Play(const ReplayFile& file, const ApplicationConfig& config,
                                const ApplicationOptions& options, const Options& play) {
    // Declared before the World, data and playback are destroyed after it, so the folder and the
    // source of its clock and input outlast it.
    ScratchDirectory data;
    ReplayPlayback playback(file);
    WorldOptions worldOptions;
    worldOptions.headless = true;
    worldOptions.clock = playback.MakeClock();
    worldOptions.input = playback.MakeInput();
    worldOptions.dataDir = data.Path();
    worldOptions.storeFile = config.storeFile;
    worldOptions.contentDirs = options.contentDirs;
    World world(std::move(worldOptions));
    for (const KeyValueStore::Entry& entry : file.store)
        world.Store().Set(entry);
    world.Store().Save();
    // Comes before the scene and onStart, so that numbers they draw from this generator start from
    // the recorded state.
    Random::SetState(file.random);
    if (!file.scene.empty())
        world.LoadScene(file.scene);
    if (config.onStart)
        config.onStart(world, options);

    // Takes the writer's text when the caller wants none; the loop empties it after each frame, so
    // a long replay does not pile it up.
    std::ostringstream discarded;
    ReplayHashWriter hashes(play.hashesOut ? *play.hashesOut : discarded, config.name, play.keep,
                            play.against);
    int32_t frames = 0;
    while (!playback.Finished() && !world.QuitRequested() && (!play.frames || frames < *play.frames)) {
        world.Frame();
        ++frames;
        StateDigest digest = WorldDigest::Take(world, config.digestState);
        // Overwritten every frame, so the caller is left with the last one played; untouched if no
        // frame runs.
        if (play.lastDigest)
            *play.lastDigest = digest;
        hashes.Frame(digest);
        if (!play.hashesOut)
            discarded.str({});
    }
    hashes.Finish();
    world.Quit();
    return hashes.Hashes();
}

int ReplayRunner::Run(const ApplicationOptions& options, const ApplicationConfig& config) {
    try {
        const ReplayFile file = ReplayFile::Load(options.replay, config.name);
        std::ofstream hashesFile;
        if (!options.hashes.empty()) {
            hashesFile.open(options.hashes, std::ios::trunc);
            if (!hashesFile)
                throw ReplayFormatError("cannot write '" + options.hashes.string() + "'");
        }
        Options play;
        play.frames = options.frames;
        // A named file wins; without one the list goes to standard output, or nowhere when
        // comparing.
        play.hashesOut = hashesFile.is_open() ? &hashesFile : options.compare.empty() ? &std::cout : nullptr;
        // The list streams to its output; a comparison keeps a total a frame, and the items it names.
        play.keep =
            options.compare.empty() ? ReplayHashWriter::Keep::Nothing : ReplayHashWriter::Keep::Totals;
        if (options.compare.empty()) {
            Play(file, config, options, play);
            return 0;
        }

        const bool againstReplay = !ReplayHashes::LooksLikeHashes(options.compare);
        std::optional<ReplayFile> other;
        ReplayHashes expected;
        if (againstReplay) {
            other = ReplayFile::Load(options.compare, config.name);
            // Its items are not kept: two replays that part are both played again to name them.
            expected = Play(*other, config, options,
                            {nullptr, options.frames, nullptr, ReplayHashWriter::Keep::Totals, nullptr});
        } else {
            expected = ReplayHashes::Load(options.compare, config.name);
        }
        play.against = &expected;
        const ReplayHashes actual = Play(file, config, options, play);
        const std::optional<int32_t> first = ReplayHashes::FirstDifference(expected, actual);
        const std::string names = options.replay.string() + " and " + options.compare.string();
        if (!first) {
            std::cout << names << " agree on all " << Frames(actual.totals.size()) << ".\n";
            return 0;
        }
        // This text stands when the other side is a hash list, or when no frame exists on both
        // sides to replay: with 100 and 120 frames and a first difference of 100, 100 < 100 is
        // false.
        std::string difference = ReplayHashes::Compare(expected, actual);
        // Two replays can both be played again to the frame where they part, to name every item there.
        if (againstReplay && static_cast<size_t>(*first) < std::min(expected.totals.size(), actual.totals.size())) {
            StateDigest theirs, mine;
            // Frames count from 0, so a first difference at 4 needs a limit of 5, and the digest
            // left behind is frame 4's.
            Play(*other, config, options,
                 {nullptr, *first + 1, &theirs, ReplayHashWriter::Keep::Nothing, nullptr});
            Play(file, config, options,
                 {nullptr, *first + 1, &mine, ReplayHashWriter::Keep::Nothing, nullptr});
            difference = "frame " + std::to_string(*first) + " differs first: " +
                         ReplayHashes::DescribeItems(theirs.Items(), mine.Items());
        }
        std::cout << names << " differ: " << difference << ".\n";
        return 1;
    } catch (const ReplayFormatError& e) {
        Log::Error(e.what());
        return 2;
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return 2;
    } catch (const std::exception& e) {
        Log::Error(std::string("fatal: ") + e.what());
        return 1;
    }
}

} // namespace engine
