#include "engine/core/Json.h"

#include "engine/core/Errors.h"

namespace engine {

nlohmann::json ParseJsonText(const std::string& text, const std::string& file) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(file, "", "", std::string("invalid JSON: ") + e.what());
    }
}

} // namespace engine
