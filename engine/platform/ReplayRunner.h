#pragma once

#include "engine/core/ReplayFile.h"
#include "engine/core/ReplayHashes.h"
#include "engine/platform/Application.h"

#include <iosfwd>
#include <optional>

namespace engine {

// Plays a replay headless, on a stepped clock, the recorded input and a temporary copy of the store it
// started from (the player's own store is never touched), and hashes the state after every frame.
class ReplayRunner {
public:
    struct Options {
        std::ostream* hashesOut = nullptr;  // where the hash list goes as it is made; none: kept only
        std::optional<int32_t> frames;      // stop after this many frames
        StateDigest* lastDigest = nullptr;  // receives the last frame's digest, every item of it
        // What Play returns of the list; the output gets all of it either way.
        ReplayHashWriter::Keep keep = ReplayHashWriter::Keep::Everything;
        const ReplayHashes* against = nullptr; // for Keep::Totals: the list the run is compared with
    };

    static ReplayHashes Play(const ReplayFile& file, const ApplicationConfig& config,
                             const ApplicationOptions& options, const Options& play);

    // --replay FILE [--compare OTHER] [--hashes OUT]: 0 when it played (and matched), 1 when it
    // differs from OTHER, 2 for a bad file or content.
    static int Run(const ApplicationOptions& options, const ApplicationConfig& config);
};

} // namespace engine
