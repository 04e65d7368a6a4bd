#include "src/generation/DefaultProviderSelector.h"

#include "engine/core/Time.h"
#include "src/ArcadeNamespace.h"
#include "src/core/LevelManager.h"
#include "src/generation/DefaultProvider.h"
#include "src/generation/GlobalRandomStateGuard.h"
#include "src/generation/LevelInfo.h"
#include "src/generation/PieceWithDistance.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace arcade {

DefaultProviderSelector::DefaultProviderSelector() = default;
DefaultProviderSelector::~DefaultProviderSelector() = default;

DefaultProvider* DefaultProviderSelector::Owner() const {
    return dynamic_cast<DefaultProvider*>(provider.Get());
}

void DefaultProviderSelector::Initialize(SceneObjectProvider& owner) {
    SceneObjectSelector::Initialize(owner);
    Init();
    if (const Ref<LevelManager> levels = LevelManager::Instance())
        levelChange = levels->OnLevelChange().Subscribe([this] { Init(); });
}

int DefaultProviderSelector::Seed() const {
    const DefaultProvider& pieces = *Owner();
    if (pieces.KeepSameLevels) {
        if (const auto* info = pieces.Owner().GetComponentInParent<LevelInfo>(true))
            return info->Level();
        const Ref<LevelManager> levels = LevelManager::Instance();
        return levels ? levels->Level() : 0;
    }
    // The engine's wall clock, which a headless run fixes, so such a run repeats exactly.
    const auto sinceEpoch = Time::WallClockNow().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
}

void DefaultProviderSelector::Init() {
    DefaultProvider* pieces = Owner();
    if (!pieces)
        return;
    pieces->map.clear();
    pieces->occurrency.clear();
    pieces->chosenPieces = 0;
    GlobalRandomStateGuard guard;
    Random::InitState(Seed());
    randomState = seededState = Random::GetState();
}

Ref<SceneObject> DefaultProviderSelector::Select() {
    DefaultProvider& pieces = *Owner();
    const int number = pieceNumber++;
    if (auto it = pieces.map.find(number); it != pieces.map.end())
        return it->second;
    if (number <= pieces.chosenPieces)
        return ChooseAgain(number);
    GlobalRandomStateGuard guard;
    Random::SetState(randomState);
    Ref<SceneObject> chosen;
    for (int l = pieces.chosenPieces + 1; l <= number; ++l) {
        chosen = Choose(l, pieces.occurrency);
        pieces.map[l] = chosen;
        pieces.chosenPieces = l;
    }
    randomState = Random::GetState();
    pieces.map.erase(pieces.map.begin(), pieces.map.lower_bound(pieces.chosenPieces - kRememberedPieces + 1));
    return chosen;
}

// A choice older than the map keeps: the same draws from piece 1, on a history and a generator of their
// own, give the answer it had; the live choosing state is left alone.
Ref<SceneObject> DefaultProviderSelector::ChooseAgain(int number) const {
    GlobalRandomStateGuard guard;
    Random::SetState(seededState);
    std::map<uint64_t, int> history;
    Ref<SceneObject> chosen;
    for (int l = 1; l <= number; ++l)
        chosen = Choose(l, history);
    return chosen;
}

// Chooses piece `number`, the pieces below it chosen already, and records it in `history`.
Ref<SceneObject> DefaultProviderSelector::Choose(int number, std::map<uint64_t, int>& history) const {
    DefaultProvider& pieces = *Owner();
    std::vector<Ref<SceneObject>> candidates;
    for (const SpecialPiece& piece : pieces.SpecialPieces())
        if (piece.AppliesTo(number) && piece.Template)
            candidates.push_back(piece.Template);
    if (candidates.empty())
        for (const Ref<SceneObject>& regular : pieces.Pieces())
            if (regular)
                candidates.push_back(regular);
    // Nothing to choose from: the piece is recorded as empty, so the later pieces keep their numbers.
    if (candidates.empty())
        return {};

    std::vector<PieceWithDistance> ranked;
    ranked.reserve(candidates.size());
    for (size_t j = 0; j < candidates.size(); ++j) {
        const auto last = history.find(candidates[j]->InstanceId());
        const int distance = last == history.end() ? 0 : number - last->second;
        ranked.push_back(PieceWithDistance{candidates[j], static_cast<int>(j), distance});
    }
    // Stable, so a run repeats exactly whatever the standard library's sort does with ties.
    std::stable_sort(ranked.begin(), ranked.end(), [](const PieceWithDistance& a, const PieceWithDistance& b) {
        return a.Distance > b.Distance;
    });
    const int count = static_cast<int>(ranked.size());
    int first = 0;
    int end = count;
    if (ranked.back().Distance != 0) {
        // Every candidate was chosen before: the larger half that waited longest.
        end = static_cast<int>(std::ceil(count * 0.5));
    } else {
        while (ranked[static_cast<size_t>(first)].Distance != 0)
            ++first;
    }
    const PieceWithDistance& picked = ranked[static_cast<size_t>(Random::Range(first, end))];
    history[picked.Template->InstanceId()] = number;
    return picked.Template;
}

} // namespace arcade
