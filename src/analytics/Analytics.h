#pragma once

#include "src/ArcadeNamespace.h"

#include <map>
#include <string>

namespace engine {
class KeyValueStore;
} // namespace engine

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

    // The player's "Share analytics" switch (1 = on, the default). Off: reports are neither kept nor
    // sent, and those not yet sent are removed.
    static constexpr const char* SHARE_ANALYTICS_KEY = "ShareAnalytics";
    // The install's random id (32 hex digits), made once when reports are first delivered: the only thing
    // the collector learns about the device, so that it can drop a repeat of (install, sequence).
    static constexpr const char* INSTALL_ID_KEY = "AnalyticsInstallId";

    static void ReportGameStarted(const std::string& level);
    static void ReportGameFinished(bool levelComplete, float score, const std::string& level,
                                   const AnalyticsProperties& properties);

    // On the current World's store; on when there is none.
    static bool SharingEnabled();
    static void SetSharing(bool on);
    // The stored install id, made and committed at once when there is none yet: a batch never goes out
    // under an id that a crash could still take back.
    static std::string InstallId(KeyValueStore& store);
};

} // namespace arcade
