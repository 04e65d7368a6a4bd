#pragma once

#include "src/ArcadeNamespace.h"

#include <map>
#include <string>

namespace arcade {

using AnalyticsProperties = std::map<std::string, std::string>;

// The publisher's analytics service as the game calls it. Each report goes into the outbox of the
// current World's data file in the frame it is made, so none is lost on a quit or a crash after that
// frame. A report that cannot be stored (no data dir) is logged as an error; the game goes on. One
// that the disk refuses is kept, with the rest of the store, in memory (see KeyValueStore).
class Analytics {
public:
    static constexpr const char* kGameStarted = "GameStarted";
    static constexpr const char* kGameFinished = "GameFinished";

    static void ReportGameStarted(const std::string& level);
    static void ReportGameFinished(bool levelComplete, float score, const std::string& level,
                                   const AnalyticsProperties& properties);
};

} // namespace arcade
