#pragma once

#include "engine/core/Component.h"
#include "src/Namespace.h"

#include <string>

namespace volley {

// What a level template says about itself on the card that opens the level: its name and, in a few
// words, how it is won. Designers write both in the template; the card shows them as "Title: Goal".
class LevelCard : public Component {
public:
    std::string Title;
    std::string Goal;

    // "Title: Goal", or whichever of the two is set.
    std::string Text() const;

    void Reflect(Fields& f) override;
};

} // namespace volley
