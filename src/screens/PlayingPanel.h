#pragma once

#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace volley {

// The screen during a level: hands over to the win or lose screen when the level ends.
class PlayingPanel : public ZelPanel {
public:
    std::vector<Ref<ParticleSystem>> FinishParticles;

    void OnInit();
    void OnGameWin();
    void OnGameLose();

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<PlayingPanel>& table);

private:
    void PlayFinishParticles();

    Subscription levelWin;
    Subscription levelLose;
};

} // namespace volley
