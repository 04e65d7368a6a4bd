/*
 * Exposes two strings to reflection and joins them for display.
 */
#include "src/gameplay/LevelCard.h"

#include "engine/core/Fields.h"

namespace volley {

ENGINE_COMPONENT(LevelCard);

void LevelCard::Reflect(Fields& f) {
    f("Title", Title);
    f("Goal", Goal);
}

std::string LevelCard::Text() const {
    // With both empty, Goal is returned, so the text is empty too.
    if (Title.empty() || Goal.empty())
        return Title.empty() ? Goal : Title;
    return Title + ": " + Goal;
}

} // namespace volley
