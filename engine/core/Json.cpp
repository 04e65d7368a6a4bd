#include "engine/core/Json.h"

#include "engine/core/Errors.h"

namespace engine {

nlohmann::json ParseJsonText(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Not only parse errors: a number too large for a double ("1e400") is an out_of_range error.
        throw ContentError(file, "", "", std::string("invalid JSON: ") + e.what());
    }
}

} // namespace engine
