/*
 * Turns game events into JSON reports and queues them in the outbox through the current World's
 * store, unless the player has turned sharing off. The sharing switch and the install id live in
 * that same store as plain keys.
 */
#include "src/analytics/Analytics.h"

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"
#include "src/analytics/AnalyticsOutbox.h"

#include <cstdio>
#include <exception>
#include <random>

namespace arcade {
namespace {

// Everything runs inside the try, so a report that fails to store costs a log line and never an
// exception in the caller. The lambda owns copies of its data, and the time is taken here, so it
// is the moment of the report whenever the write runs.
void Append(const char* kind, const nlohmann::ordered_json& content) {
    try {
        if (!Analytics::SharingEnabled())
            return;
        // Through the store, so a report of a frame the disk refuses is kept with the frame's other writes.
        World::Current().Store().Write(
            [kind = std::string(kind), content, when = Time::WallClockNow()](Database& database) {
                AnalyticsOutbox(database).Append(kind, content, when);
            });
    } catch (const std::exception& e) {
        Log::Error(std::string("The analytics report ") + kind + " " + content.dump() +
                   " was not stored: " + e.what());
    }
}

} // namespace

void Analytics::ReportGameStarted(const std::string& level) {
    nlohmann::ordered_json content = nlohmann::ordered_json::object();
    content["level"] = level;
    Append(kGameStarted, content);
}

void Analytics::ReportGameFinished(bool levelComplete, float score, const std::string& level,
                                   const AnalyticsProperties& properties) {
    nlohmann::ordered_json content = nlohmann::ordered_json::object();
    content["levelComplete"] = levelComplete;
    content["score"] = static_cast<double>(score);
    content["level"] = level;
    // Set first so that a report without properties still carries an empty object.
    content["properties"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : properties)
        content["properties"][key] = value;
    Append(kGameFinished, content);
}

} // namespace arcade

namespace arcade {

bool Analytics::SharingEnabled() {
    // Without an open store sharing counts as on, so Append goes on to the store and a failure
    // there is logged instead of the report vanishing silently.
    World* world = World::CurrentOrNull();
    if (world == nullptr || !world->HasStore() || !world->Store().IsOpen())
        return true;
    return world->Store().GetInt(SHARE_ANALYTICS_KEY, 1) != 0;
}

void Analytics::SetSharing(bool on) {
    World* world = World::CurrentOrNull();
    if (world == nullptr || !world->HasStore())
        return;
    KeyValueStore& store = world->Store();
    store.SetInt(SHARE_ANALYTICS_KEY, on ? 1 : 0);
    if (!on)
        store.Write([](Database& database) { AnalyticsOutbox(database).RemoveUnsent(); });
}

std::string Analytics::InstallId(KeyValueStore& store) {
    std::string id = store.GetString(INSTALL_ID_KEY);
    // Only the length is checked: a missing id, or one of another length, is replaced.
    if (id.size() == 32)
        return id;
    std::random_device entropy;
    id.clear();
    for (int i = 0; i < 4; ++i) {
        // Eight hex digits and the terminator. The zero padding keeps four parts at 32 digits; a
        // shorter id would fail the check above and be made anew on the next call.
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(entropy()));
        id += part;
    }
    store.SetString(INSTALL_ID_KEY, id);
    store.Save();
    return id;
}

} // namespace arcade
