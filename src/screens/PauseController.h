#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <cstdint>

namespace arcade {
class ZelPanel;
}

namespace volley {

// Pauses a level and leads out of the pause. The HUD's pause button, or the game losing the player's
// attention (another window, a hidden tab) while a level is played, pauses it through the lifecycle;
// whoever pauses it, the pause stops the game's time (the walk, the throws, the volley in the air and
// every wait in game time) and shows the pause card, and resuming gives both back. From the card the
// level can also be played again from its start or left for the start screen: neither keeps what the
// abandoned attempt scored, so the run's score is what it was when the level began.
class PauseController : public Component {
public:
    Ref<ZelPanel> PauseCard;
    // The HUD's pause button: shown only while a level is played.
    Ref<SceneObject> PauseButton;

    // For the HUD's button: pauses the level being played; does nothing otherwise.
    void Pause();
    // For the card's buttons.
    void Resume();
    void RestartLevel();
    void QuitToStart();

    void OnEnable() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<PauseController>& table);

private:
    void OnLevelPause();
    void OnLevelResume();
    void OnLevelStart();
    void OnLevelComplete();
    void LeavePause();
    // Gives the score back the value it had when the level began.
    void DropAttemptScore() const;

    int32_t scoreAtStart = 0;
};

} // namespace volley
