#include "src/generation/LevelSelector.h"

#include "engine/core/Errors.h"
#include "src/Namespace.h"
#include "src/core/LevelManager.h"
#include "src/generation/LevelProvider.h"
#include "src/generation/PieceWithDistance.h"

#include <algorithm>
#include <vector>

namespace volley {

namespace {

// Puts the global generator's state back however the scope is left.
class GlobalRandomStateGuard {
public:
    GlobalRandomStateGuard() : saved_(Random::GetState()) {}
    ~GlobalRandomStateGuard() { Random::SetState(saved_); }
    GlobalRandomStateGuard(const GlobalRandomStateGuard&) = delete;
    GlobalRandomStateGuard& operator=(const GlobalRandomStateGuard&) = delete;

private:
    Random::State saved_;
};

} // namespace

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
    GlobalRandomStateGuard guard;
    Random::SetState(randomState);
    Ref<SceneObject> chosen;
    for (int l = static_cast<int>(levels.map.size()) + 1; l <= level; ++l)
        chosen = Choose(l);
    randomState = Random::GetState();
    return chosen;
}

// Chooses level `level`'s template and records it; the levels below it are chosen already.
Ref<SceneObject> LevelSelector::Choose(int level) {
    LevelProvider& levels = *provider;
    std::vector<Ref<SceneObject>> candidates;
    for (const SpecialPiece& piece : levels.specialLevels)
        if (piece.AppliesTo(level) && piece.Template)
            candidates.push_back(piece.Template);
    if (candidates.empty())
        for (const Ref<SceneObject>& regular : levels.levels)
            if (regular)
                candidates.push_back(regular);
    // Nothing to choose from: the level stays recorded as empty, so the later levels keep their numbers.
    if (candidates.empty()) {
        levels.map[level] = Ref<SceneObject>();
        return {};
    }

    std::vector<PieceWithDistance> pieces;
    pieces.reserve(candidates.size());
    for (size_t j = 0; j < candidates.size(); ++j) {
        const auto last = levels.occurrency.find(candidates[j]->InstanceId());
        const int distance = last == levels.occurrency.end() ? 0 : level - last->second;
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

    levels.occurrency[picked->Template->InstanceId()] = level;
    levels.map[level] = picked->Template;
    return picked->Template;
}

void LevelSelector::Reset() {
    throw NotImplementedError();
}

} // namespace volley
