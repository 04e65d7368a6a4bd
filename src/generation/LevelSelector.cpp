#include "src/generation/LevelSelector.h"

#include "engine/core/Errors.h"
#include "src/Namespace.h"
#include "src/core/LevelManager.h"
#include "src/generation/GlobalRandomStateGuard.h"
#include "src/generation/LevelProvider.h"
#include "src/generation/PieceWithDistance.h"

#include <algorithm>
#include <vector>

namespace volley {

LevelSelector::LevelSelector() = default;
LevelSelector::LevelSelector(const LevelSelector& other) = default;
LevelSelector& LevelSelector::operator=(const LevelSelector& other) = default;
LevelSelector::~LevelSelector() = default;

void LevelSelector::Initialize(LevelProvider& levelProvider) {
    Selector::Initialize(levelProvider);
    InitRandomState();
}

void LevelSelector::InitRandomState() {
    GlobalRandomStateGuard guard;
    Random::InitState(RANDOM_SEED);
    randomState = Random::GetState();
}

Ref<SceneObject> LevelSelector::Select() {
    return Select(LevelManager::Instance()->Level());
}

Ref<SceneObject> LevelSelector::Select(int level) {
    LevelProvider& levels = *provider;
    if (auto it = levels.map.find(level); it != levels.map.end())
        return it->second;
    if (level < 1)
        return {};
    if (level <= levels.chosenLevels)
        return ChooseAgain(level);
    GlobalRandomStateGuard guard;
    Random::SetState(randomState);
    Ref<SceneObject> chosen;
    for (int l = levels.chosenLevels + 1; l <= level; ++l) {
        chosen = Choose(l, levels.occurrency);
        levels.map[l] = chosen;
        levels.chosenLevels = l;
    }
    randomState = Random::GetState();
    levels.map.erase(levels.map.begin(), levels.map.lower_bound(levels.chosenLevels - kRememberedLevels + 1));
    return chosen;
}

// A level older than the map keeps: the same draws from level 1, on a history and a generator of their
// own, give the answer it had; the live choosing state is left alone.
Ref<SceneObject> LevelSelector::ChooseAgain(int level) const {
    GlobalRandomStateGuard guard;
    Random::InitState(RANDOM_SEED);
    std::map<uint64_t, int> history;
    Ref<SceneObject> chosen;
    for (int l = 1; l <= level; ++l)
        chosen = Choose(l, history);
    return chosen;
}

// Chooses level `level`'s template, the levels below it chosen already, and records it in `history`.
Ref<SceneObject> LevelSelector::Choose(int level, std::map<uint64_t, int>& history) const {
    const LevelProvider& levels = *provider;
    std::vector<Ref<SceneObject>> candidates;
    for (const SpecialPiece& piece : levels.specialLevels)
        if (piece.AppliesTo(level) && piece.Template)
            candidates.push_back(piece.Template);
    if (candidates.empty())
        for (const Ref<SceneObject>& regular : levels.levels)
            if (regular)
                candidates.push_back(regular);
    // Nothing to choose from: the level is recorded as empty, so the later levels keep their numbers.
    if (candidates.empty())
        return {};

    std::vector<PieceWithDistance> pieces;
    pieces.reserve(candidates.size());
    for (size_t j = 0; j < candidates.size(); ++j) {
        const auto last = history.find(candidates[j]->InstanceId());
        const int distance = last == history.end() ? 0 : level - last->second;
        pieces.push_back(PieceWithDistance{candidates[j], static_cast<int>(j), distance});
    }
    std::sort(pieces.begin(), pieces.end(), [](const PieceWithDistance& a, const PieceWithDistance& b) {
        return a.Distance != b.Distance ? a.Distance > b.Distance : a.Index > b.Index;
    });
    // A zero distance at the end is the never-chosen candidate with the smallest position; otherwise
    // every candidate was played before and the draw picks among the half that waited longest.
    const PieceWithDistance* picked = &pieces.back();
    if (picked->Distance != 0)
        picked = &pieces[static_cast<size_t>(Random::Range(0, static_cast<int>(pieces.size() * 0.5)))];

    history[picked->Template->InstanceId()] = level;
    return picked->Template;
}

void LevelSelector::Reset() {
    throw NotImplementedError();
}

} // namespace volley
