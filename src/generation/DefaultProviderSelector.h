#pragma once

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Subscription.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/SceneObjectSelector.h"

#include <cstdint>
#include <map>
#include <memory>

namespace arcade {

class DefaultProvider;

// Chooses piece after piece (DefaultProvider::Selector): a random piece among those not chosen yet,
// then a random one among the half that waited longest; special pieces take the piece numbers they are
// pinned to. Seeded from the engine's wall clock, or from the level number when the provider keeps the
// same levels, and seeded anew (forgetting the history) at every level change. The draw uses the
// engine's global generator with a state of its own swapped in and out within each call.
class DefaultProviderSelector : public SceneObjectSelector {
public:
    // How many of the latest choices the provider's map keeps; an older one is drawn again from the
    // seed, so the map stays small however long a run lasts.
    static constexpr int kRememberedPieces = 100;

    DefaultProviderSelector();
    ~DefaultProviderSelector() override;
    DefaultProviderSelector(const DefaultProviderSelector&) = delete;
    DefaultProviderSelector& operator=(const DefaultProviderSelector&) = delete;

    // Remembers the provider, seeds, and seeds again whenever the level changes.
    void Initialize(SceneObjectProvider& provider) override;
    // Forgets the history and seeds the private generator.
    void Init();
    Ref<SceneObject> Select() override;
    // Back to piece 1; the history stays, so piece 1 is the one chosen before.
    void Reset() override { pieceNumber = 1; }

    int PieceNumber() const { return pieceNumber; }
    Random::State RandomState() const { return randomState; }

private:
    DefaultProvider* Owner() const;
    Ref<SceneObject> Choose(int number, std::map<uint64_t, int>& history) const;
    Ref<SceneObject> ChooseAgain(int number) const;
    int Seed() const;

    Random::State randomState{};
    // The state right after seeding, from which a forgotten choice is drawn again.
    Random::State seededState{};
    int pieceNumber = 1;
    Subscription levelChange;
};

} // namespace arcade
