#include "src/generation/LevelSelector.h"

#include "engine/core/Errors.h"
#include "src/ArcadeNamespace.h"
#include "src/core/LevelManager.h"
#include "src/generation/GlobalRandomStateGuard.h"
#include "src/generation/LevelProvider.h"
#include "src/generation/PieceWithDistance.h"

#include <algorithm>
#include <vector>

namespace arcade {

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

namespace {

int BlockStart(int level) {
    return (level - 1) / LevelSelector::kBlockLevels * LevelSelector::kBlockLevels + 1;
}

// The first block keeps the original seed, so the levels played before blocks existed are unchanged;
// every later block gets a seed of its own, mixed from its index (a splitmix64 finaliser).
int BlockSeed(int blockStart) {
    const auto block = static_cast<uint64_t>((blockStart - 1) / LevelSelector::kBlockLevels);
    if (block == 0)
        return LevelSelector::RANDOM_SEED;
    uint64_t z = block * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(LevelSelector::RANDOM_SEED);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<int>(static_cast<uint32_t>(z ^ (z >> 31)));
}

} // namespace

Ref<SceneObject> LevelSelector::Select(int level) {
    LevelProvider& levels = *provider;
    if (auto it = levels.map.find(level); it != levels.map.end())
        return it->second;
    if (level < 1)
        return {};
    const int blockStart = BlockStart(level);
    if (level <= levels.chosenLevels)
        return ChooseAgain(level);
    GlobalRandomStateGuard guard;
    // Past the live block: the live history starts again where that level's block does.
    if (levels.chosenLevels < blockStart) {
        levels.map.clear();
        StartBlock(blockStart, levels.occurrency);
        randomState = Random::GetState();
        levels.chosenLevels = blockStart - 1;
    }
    Random::SetState(randomState);
    Ref<SceneObject> chosen;
    for (int l = levels.chosenLevels + 1;; ++l) {
        chosen = Choose(l, levels.occurrency);
        levels.map[l] = chosen;
        levels.chosenLevels = l;
        if (l == level)
            break;
    }
    randomState = Random::GetState();
    levels.map.erase(levels.map.begin(), levels.map.lower_bound(levels.chosenLevels - kRememberedLevels + 1));
    return chosen;
}

// Installs the generator and the history a block of levels starts from. The first block starts as the
// game began, from nothing; a later one as if the regular levels had just been played in list order,
// so its first levels are again the ones that waited longest.
void LevelSelector::StartBlock(int blockStart, std::map<uint64_t, int>& history) const {
    Random::InitState(BlockSeed(blockStart));
    history.clear();
    if (blockStart == 1)
        return;
    const std::vector<Ref<SceneObject>>& regular = provider->levels;
    const auto count = static_cast<int>(regular.size());
    for (int j = 0; j < count; ++j)
        if (regular[j])
            history[regular[j]->InstanceId()] = blockStart - count + j;
}

// A level older than the map keeps: the same draws from the start of its block, on a history and a
// generator of their own, give the answer it had; the live choosing state is left alone.
Ref<SceneObject> LevelSelector::ChooseAgain(int level) const {
    GlobalRandomStateGuard guard;
    std::map<uint64_t, int> history;
    const int blockStart = BlockStart(level);
    StartBlock(blockStart, history);
    Ref<SceneObject> chosen;
    for (int l = blockStart;; ++l) {
        chosen = Choose(l, history);
        if (l == level)
            break;
    }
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

} // namespace arcade
