/*
 * Judges by name alone, case-sensitively, whether a file counts as content: "x.json" passes, while
 * ".x.json" and "x.json.tmp" do not.
 */
#include "engine/devtools/ContentWatcher.h"

namespace engine {

bool ContentWatcher::IsContentFile(const std::string& name) {
    if (name.empty() || name.front() == '.')
        return false;
    const auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    return endsWith(".json") || endsWith(".ogg") || endsWith(".wav");
}

} // namespace engine
