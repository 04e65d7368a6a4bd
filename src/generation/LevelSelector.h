#pragma once

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/Selector.h"

#include <cstdint>
#include <map>

namespace arcade {

class LevelProvider;

// Chooses the template of each level number: the regular levels in list order first, then a seeded
// draw among the half that waited longest; special pieces take the levels they are pinned to. Levels
// come in blocks of kBlockLevels, each with a seed and a starting history of its own, and are chosen
// from the start of their block upward, so level N never depends on what was asked before and costs
// at most one block of draws, whatever N is. The live block's choices are remembered; the draw uses
// the engine's global generator with a state of its own swapped in and out within each call.
class LevelSelector : public Selector<LevelProvider, SceneObject, SceneObject> {
public:
    static constexpr int RANDOM_SEED = 501;
    // How many of the latest choices the provider's map keeps.
    static constexpr int kRememberedLevels = 100;
    // Levels chosen from one seed and one history; the first block is the game's original sequence.
    static constexpr int kBlockLevels = 1000;

    // Out of line, where LevelProvider is complete: the generic base's operations need it.
    LevelSelector();
    LevelSelector(const LevelSelector& other);
    LevelSelector& operator=(const LevelSelector& other);
    ~LevelSelector() override;

    // Remembers the provider and seeds the private generator.
    void Initialize(LevelProvider& levelProvider) override;
    // The global generator's state seeded with RANDOM_SEED, copied; the global state is left untouched.
    void InitRandomState();

    // The template of `level`; empty below 1 (nothing changes then).
    Ref<SceneObject> Select(int level);
    // The template of the current level.
    Ref<SceneObject> Select() override;
    void Reset() override;

    Random::State RandomState() const { return randomState; }

private:
    Ref<SceneObject> Choose(int level, std::map<uint64_t, int>& history) const;
    Ref<SceneObject> ChooseAgain(int level) const;
    void StartBlock(int blockStart, std::map<uint64_t, int>& history) const;

    Random::State randomState{};
};

} // namespace arcade
