/*
 * Loads the delivery settings from the World's JSON file and refuses values that delivery could
 * not work with. Of starts from the defaults, loads the file over them through the fields Reflect
 * lists, and runs Check before it returns. A bad value therefore throws while loading instead of
 * showing up at the first send.
 */
#include "src/analytics/AnalyticsSettings.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"

#include <fstream>
#include <sstream>

namespace arcade {

// These strings are the keys in the content file; a setting not listed here cannot be set from it.
void AnalyticsSettings::Reflect(Fields& f) {
    f("Endpoint", Endpoint);
    f("BatchReports", BatchReports);
    f("BatchBytes", BatchBytes);
    f("GzipAboveBytes", GzipAboveBytes);
    f("RetryFirstSeconds", RetryFirstSeconds);
    f("RetryMaxSeconds", RetryMaxSeconds);
    f("RequestTimeoutSeconds", RequestTimeoutSeconds);
    f("KeepSettledDays", KeepSettledDays);
    f("KeepSettledReports", KeepSettledReports);
    f("QuitWaitSeconds", QuitWaitSeconds);
}

void AnalyticsSettings::Check(const std::string& file) const {
    if (!Endpoint.empty())
        if (const std::string why = CheckHttpAddress(Endpoint); !why.empty())
            throw ContentError(file, "", "Endpoint", "'" + Endpoint + "' cannot receive reports: " + why);
    const auto positive = [&](const char* field, double value) {
        // Written as a negation so that NaN fails too. Fractions pass: 0.5 is a valid
        // RetryFirstSeconds.
        if (!(value > 0))
            throw ContentError(file, "", field, "must be above 0");
    };
    positive("BatchReports", BatchReports);
    positive("BatchBytes", BatchBytes);
    positive("RetryFirstSeconds", RetryFirstSeconds);
    positive("RetryMaxSeconds", RetryMaxSeconds);
    positive("RequestTimeoutSeconds", RequestTimeoutSeconds);
    positive("KeepSettledDays", KeepSettledDays);
    // Zero is allowed for these three; KeepSettledReports 0, for example, asks for no settled rows
    // to be kept.
    if (GzipAboveBytes < 0 || KeepSettledReports < 0 || QuitWaitSeconds < 0)
        throw ContentError(file, "", "",
                           "GzipAboveBytes, KeepSettledReports and QuitWaitSeconds cannot be below 0");
}

AnalyticsSettings AnalyticsSettings::Of(World& world) {
    AnalyticsSettings settings;
    const std::filesystem::path file = world.ContentDirOf(kPath) / (std::string(kPath) + ".json");
    std::ifstream in(file);
    // A file that cannot be opened counts as absent and gives the defaults.
    if (!in)
        return settings;
    std::ostringstream text;
    text << in.rdbuf();
    // Named by its file, so a bad field's message says where it is.
    ContentReader reader(file.string());
    FieldsOf(settings).Load(ParseJsonText(text.str(), file.string()), reader);
    settings.Check(file.string());
    return settings;
}

} // namespace arcade
