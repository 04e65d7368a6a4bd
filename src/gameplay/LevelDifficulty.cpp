/*
 * Reworks a freshly built level in place, once for each level-init event. OnLevelInit finds the
 * built level and its number and leaves exempt templates alone; Harden then applies the step that
 * Rules gives for that number. Harden's steps build on each other: existing enemies are pulled in
 * first, and their new positions give the direction and distance used to place the additions. All
 * random choices come from one LevelDraws, and each draw advances it, so an added, removed or
 * reordered draw changes what later ones give for the same level.
 */
#include "src/gameplay/LevelDifficulty.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/core/LevelManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/ExtraStride.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/gameplay/FiringSolution.h"
#include "src/generation/LevelGenerationManager.h"
#include "src/generation/LevelInfo.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <random>
#include <vector>

namespace volley {

ENGINE_COMPONENT(LevelDifficulty);

namespace {

// Draws from the level number alone; std::mt19937's sequence is the same everywhere, and the mapping
// to [0, 1) is ours (the standard distributions may differ between libraries).
class LevelDraws {
public:
    // The product wraps as unsigned and is taken before the xor, so negative and very large level
    // numbers also give a defined seed.
    explicit LevelDraws(int level) : engine(0x9E3779B9u ^ static_cast<uint32_t>(level) * 2654435761u) {}
    // Keeps the top 24 bits, as many as a float holds exactly. The largest result is 16777215 /
    // 16777216, still below 1; converting all 32 bits could round up to 1.
    float Unit() { return static_cast<float>(engine() >> 8) * (1.f / 16777216.f); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    // Needs a count above zero, since count - 1 would wrap. With 3 items a draw of 0.5 gives 1.5,
    // so index 1; the min caps the result at the last index.
    size_t Index(size_t count) {
        return std::min(count - 1, static_cast<size_t>(Unit() * static_cast<float>(count)));
    }

private:
    std::mt19937 engine;
};

constexpr glm::vec3 kUp{0.f, 1.f, 0.f};

// Drops the height, so distances to the base are measured along the ground.
glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.f, v.z};
}

} // namespace

void LevelDifficulty::Reflect(Fields& f) {
    f("Rules", Rules);
    f("ThrowerTemplate", ThrowerTemplate);
    f("Exempt", Exempt);
}

void LevelDifficulty::OnEnable() {
    if (Ref<LevelManager> level = LevelManager::Instance())
        Listen(level->OnLevelInit(), [this] { OnLevelInit(); });
}

void LevelDifficulty::OnLevelInit() {
    const Ref<LevelGenerationManager> generation = LevelGenerationManager::Instance();
    const Ref<SceneObject> built = generation ? generation->GetLevel() : Ref<SceneObject>();
    if (!built)
        return;
    const LevelInfo* info = built->GetComponent<LevelInfo>();
    // The number stored on the built level wins over the manager's, which serves only when the
    // level has no LevelInfo.
    const int number = info ? info->Level() : LevelManager::Instance()->Level();
    const Ref<SceneObject> original = generation->GetTemplate(number);
    // Exemption goes by identity: the entry must be the very template object this number was built
    // from, not one that looks like it.
    for (const Ref<SceneObject>& exempt : Exempt)
        if (exempt && original && &*exempt == &*original)
            return;
    Harden(*built, number);
}

void LevelDifficulty::Harden(SceneObject& level, int levelNumber) const {
    if (!Rules)
        return;
    const DifficultyRamp::Step step = Rules->At(levelNumber);
    // An all-default step asks for no change, so the level stays exactly as built.
    if (step == DifficultyRamp::Step{})
        return;
    // Collected before anything is added, so the copies are neither pulled closer nor copied
    // again.
    std::vector<AIBehaviour*> enemies = level.GetComponentsInChildren<AIBehaviour>();
    if (enemies.empty())
        return;
    const FinishHealthBehaviour* base = level.GetComponentInChildren<FinishHealthBehaviour>();
    const glm::vec3 basePoint = base ? base->GetTransform().Position() : level.GetTransform().Position();
    LevelDraws draws(levelNumber);

    // Closer: every enemy's way to the base shortened by the same share.
    glm::vec3 away{0.f};
    float farthest = 0.f;
    for (AIBehaviour* enemy : enemies) {
        Transform& t = enemy->GetTransform();
        // With Closer at 0.25 an enemy 20 units from the base ends up 15 away, in the same
        // direction and at its own height.
        const glm::vec3 offset = Flat(t.Position() - basePoint) * (1.f - step.Closer);
        t.SetPosition(glm::vec3(basePoint.x, t.Position().y, basePoint.z) + offset);
        away += offset;
        farthest = std::max(farthest, glm::length(offset));
    }
    // The summed offsets point to where the enemies mostly stand. Enemies evenly around the base
    // cancel out, and a zero vector can't be normalized, so +z stands in.
    away = glm::length(away) > 1e-4f ? glm::normalize(away) : glm::vec3(0.f, 0.f, 1.f);
    // away has no height, so its cross product with up is never zero.
    const glm::vec3 side = glm::normalize(glm::cross(kUp, away));

    std::vector<AIBehaviour*> walkers, throwers;
    // An enemy counts as a thrower when its MaxTimeBetweenThrows is above zero.
    for (AIBehaviour* enemy : enemies)
        (enemy->MaxTimeBetweenThrows > 0.f ? throwers : walkers).push_back(enemy);
    std::vector<AIBehaviour*> added;

    // More enemies: copies of the level's walkers, a little behind and beside the one copied.
    const std::vector<AIBehaviour*>& kinds = walkers.empty() ? enemies : walkers;
    for (int i = 0; i < step.ExtraEnemies; ++i) {
        // kinds is never empty here: a level with only throwers has those copied instead.
        const AIBehaviour& source = *kinds[draws.Index(kinds.size())];
        SceneObject& copy = Instantiate(source.Owner(), source.Owner().Parent());
        copy.GetTransform().SetPosition(source.GetTransform().Position() + away * draws.Range(1.5f, 4.f) +
                                        side * draws.Range(-1.2f, 1.2f));
        added.push_back(copy.GetComponent<AIBehaviour>());
    }

    // More throwers, behind the last rank.
    const ArcherBehaviour* archer = level.GetComponentInChildren<ArcherBehaviour>();
    SceneObject* ranks = enemies.front()->Owner().Parent();
    // Throwers are goblins, who stand higher than imps.
    float standY = enemies.front()->GetTransform().Position().y;
    for (const AIBehaviour* enemy : throwers.empty() ? enemies : throwers)
        standY = std::max(standY, enemy->GetTransform().Position().y);
    for (int i = 0; i < step.ExtraThrowers; ++i) {
        SceneObject* copy = nullptr;
        if (!throwers.empty()) {
            const AIBehaviour& source = *throwers[draws.Index(throwers.size())];
            copy = &Instantiate(source.Owner(), ranks);
        } else if (ThrowerTemplate) {
            copy = &Instantiate(*ThrowerTemplate, ranks);
            copy->GetTransform().SetRotation(enemies.front()->GetTransform().Rotation());
            // A template knows no archer; it throws at this level's.
            if (FiringSolution* aim = copy->GetComponentInChildren<FiringSolution>(); aim && archer)
                aim->Target = Ref<Transform>(&archer->GetTransform());
        }
        // With neither a thrower to copy nor a template, further turns would find nothing either.
        if (!copy)
            break;
        // Measured from the base: with the farthest enemy at 15, a new thrower stands 17 to 20 out
        // and up to 3 to either side.
        const glm::vec3 at =
            basePoint + away * (farthest + draws.Range(2.f, 5.f)) + side * draws.Range(-3.f, 3.f);
        copy->GetTransform().SetPosition(glm::vec3(at.x, standY, at.z));
        added.push_back(copy->GetComponent<AIBehaviour>());
    }

    // A faster walk for everyone.
    if (step.ExtraSpeed > 0.f) {
        // Joined only now, because kinds may refer to this same list while copies are being made.
        // An added entry is null when the copied object has no AIBehaviour of its own, hence the
        // check below.
        enemies.insert(enemies.end(), added.begin(), added.end());
        for (AIBehaviour* enemy : enemies)
            if (enemy)
                enemy->Owner().AddComponent<ExtraStride>().Share = step.ExtraSpeed;
    }
}

} // namespace volley
