/*
 * Gathers the enemies once, then on each update in play compares the dead share with the last one
 * sent and passes on only changes. The list keeps its size afterwards, so the share is always
 * taken of the same total.
 */
#include "src/gameplay/KillProgressBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "src/core/LevelManager.h"
#include "src/gameplay/AIBehaviour.h"

namespace volley {

ENGINE_COMPONENT(KillProgressBehaviour);

void KillProgressBehaviour::Reflect(Fields&) {}

void KillProgressBehaviour::OnFirstFrame() { StartRoutine(GatherEnemies()); }

Routine KillProgressBehaviour::GatherEnemies() {
    co_await WaitForEndOfFrame{};
    for (AIBehaviour* enemy : World::Current().FindAll<AIBehaviour>())
        enemies.push_back(Ref<AIBehaviour>(enemy));
}

float KillProgressBehaviour::Progress() const {
    // Covers the time before the gathering and a level without enemies, where the division below
    // would be by zero.
    if (enemies.empty())
        return 0.f;
    size_t dead = 0;
    // An enemy gone from the scene was taken out of play: it counts as beaten.
    for (const Ref<AIBehaviour>& enemy : enemies)
        dead += !enemy || enemy->IsDead() ? 1 : 0;
    return static_cast<float>(dead) / static_cast<float>(enemies.size());
}

void KillProgressBehaviour::OnUpdate() {
    Ref<LevelManager> level = LevelManager::Instance();
    if (!level || !level->IsPlaying())
        return;
    const float progress = Progress();
    // The starting value of -1 lies outside 0 to 1, so the first update in play reports even a
    // share of 0.
    if (progress != reported) {
        reported = progress;
        level->UpdateProgress(progress);
    }
}

} // namespace volley
