/*
 * Builds loose content from text: the settings path is matched first and parsed on its own, and
 * other text goes as JSON to the World's Assets.
 */
#include "engine/core/DetachedContent.h"

#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace engine {

DetachedContent DetachedContent::Load(World& world, const std::string& path, const std::string& text) {
    if (path == Settings::kPath) {
        DetachedContent content;
        content.kind = Kind::Settings;
        content.settings = Settings::FromText(text);
        return content;
    }
    return Assets::Of(world).BuildDetached(path, ParseJsonText(text, path));
}

} // namespace engine
