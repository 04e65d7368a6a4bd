#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

namespace engine {
class RichTextLabel;
}

namespace volley {

// The player's base: every enemy that reaches it takes one point, and the level is lost at zero. The
// count is not clamped, so the label goes on below zero while the last arrivals come in.
class FinishHealthBehaviour : public Component {
public:
    Ref<RichTextLabel> HealthText;

    int Health() const { return health; }
    void RemoveHealth();
    // Points given on top of the template's (the bought defences), shown at once.
    void AddHealth(int points);

    void OnFirstFrame() override;
    void Reflect(Fields& f) override;

private:
    void UpdateText();

    int health = 50;
};

} // namespace volley
