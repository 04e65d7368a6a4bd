/*
 * Waits for the level's outcome and answers it by opening the win or lose screen and then playing
 * the finish particles. The two subscriptions are made in OnInit and held in members, apart from
 * the panel's opening and closing.
 */
#include "src/screens/PlayingPanel.h"

#include "engine/core/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "src/core/LevelManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/LosePanel.h"
#include "src/screens/WinPanel.h"

namespace volley {

ENGINE_COMPONENT(PlayingPanel);

void PlayingPanel::Operations(OperationTable<PlayingPanel>& table) {
    AddPanelOperations(table);
    table.Add(ON_INIT, &PlayingPanel::OnInit);
}

void PlayingPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("FinishParticles", FinishParticles);
}

void PlayingPanel::OnInit() {
    const Ref<LevelManager> level = LevelManager::Instance();
    // Without a level manager at initialisation nothing is subscribed, and neither result screen
    // is opened from here.
    if (!level)
        return;
    // For the screen's whole life, open or closed.
    levelWin = level->OnLevelWin().Subscribe([this] { OnGameWin(); });
    levelLose = level->OnLevelLose().Subscribe([this] { OnGameLose(); });
}

void PlayingPanel::PlayFinishParticles() {
    // Empty entries in the list are skipped.
    for (const Ref<ParticleSystem>& particles : FinishParticles)
        if (particles)
            particles->Play();
}

void PlayingPanel::OnGameWin() {
    PanelManager::Open<WinPanel>();
    PlayFinishParticles();
}

void PlayingPanel::OnGameLose() {
    PanelManager::Open<LosePanel>();
    // A loss plays the same particles as a win.
    PlayFinishParticles();
}

} // namespace volley
