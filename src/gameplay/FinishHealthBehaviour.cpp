/*
 * Keeps a health count and writes it to the optional label on the first frame and after each
 * change, asking the level manager for a loss when a removal leaves it at zero or less.
 */
#include "src/gameplay/FinishHealthBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/LevelManager.h"

#include <string>

namespace volley {

ENGINE_COMPONENT(FinishHealthBehaviour);

void FinishHealthBehaviour::Reflect(Fields& f) {
    f("HealthText", HealthText);
    f("Health", health).Alias("health");
}

void FinishHealthBehaviour::OnFirstFrame() {
    UpdateText();
}

void FinishHealthBehaviour::RemoveHealth() {
    // From 1, this gives 0: the loss is requested first, then the label shows 0.
    --health;
    // Every call at or below zero asks; the lifecycle ignores all but the first.
    if (health <= 0)
        if (Ref<LevelManager> level = LevelManager::Instance())
            level->LoseLevel();
    UpdateText();
}

void FinishHealthBehaviour::AddHealth(int points) {
    health += points;
    UpdateText();
}

void FinishHealthBehaviour::UpdateText() {
    if (HealthText)
        HealthText->SetText(std::to_string(health));
}

} // namespace volley
