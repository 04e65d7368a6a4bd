/*
 * Holds the aim mark to the AimArea found up the hierarchy, both at the start and while the player
 * drags. OnFirstFrame calls PlaceAtStart, which collects the living enemies below the level and
 * asks the area for a point; input moves lead to KeepInside, which clamps the mark's current
 * position. Both write the mark first and then turn this object toward it. The area and the player
 * are looked up on each call, so nothing is cached.
 */
#include "src/gameplay/AimAreaKeeper.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/AimArea.h"
#include "src/gameplay/PlayerBehaviour.h"
#include "src/gameplay/TurnToward.h"
#include "src/input/InputManager.h"

#include <vector>

namespace volley {

ENGINE_COMPONENT(AimAreaKeeper);

namespace {

// Searches depth first, testing a node before its children, so the first match in that order wins
// when several objects share the tag.
const SceneObject* FindTagged(const SceneObject& root, const std::string& tag) {
    if (root.Tag() == tag)
        return &root;
    for (const auto& child : root.Children())
        if (const SceneObject* found = FindTagged(*child, tag))
            return found;
    return nullptr;
}

} // namespace

AimArea* AimAreaKeeper::Area() const {
    return Owner().GetComponentInParent<AimArea>();
}

PlayerBehaviour* AimAreaKeeper::Player() const {
    return GetComponent<PlayerBehaviour>();
}

void AimAreaKeeper::OnEnable() {
    Ref<InputManager> input = InputManager::Instance();
    if (!input || !input->InputPanel())
        return;
    Listen(input->OnInputMove(), [this](glm::vec2) { KeepInside(); });
}

void AimAreaKeeper::OnFirstFrame() {
    PlaceAtStart();
}

void AimAreaKeeper::KeepInside() {
    const AimArea* area = Area();
    PlayerBehaviour* player = Player();
    if (!area || !player || !player->AimTransform)
        return;
    Transform& aim = *player->AimTransform;
    const glm::vec3 inside = area->Clamp(aim.Position());
    // A mark already inside is left alone, and so is the player's facing.
    if (inside == aim.Position())
        return;
    aim.SetPosition(inside);
    TurnToward(GetTransform(), inside);
}

bool AimAreaKeeper::PlaceAtStart() {
    const AimArea* area = Area();
    PlayerBehaviour* player = Player();
    if (!area || !player || !player->AimTransform)
        return false;
    const SceneObject& level = area->Owner();
    const SceneObject* body = FindTagged(level, AIBehaviour::TARGET_TAG);
    // Distances are measured from the tagged body; this object's own position stands in when the
    // level has none.
    const glm::vec3 home = body ? body->GetTransform().Position() : GetTransform().Position();
    std::vector<glm::vec3> enemies;
    for (const AIBehaviour* enemy : level.GetComponentsInChildren<AIBehaviour>())
        if (!enemy->IsDead())
            enemies.push_back(enemy->GetTransform().Position());
    const auto start = area->StartPoint(enemies, home);
    if (!start)
        return false;
    Transform& aim = *player->AimTransform;
    // StartPoint averages flattened positions, so its height means nothing here and the mark keeps
    // its own.
    aim.SetPosition({start->x, aim.Position().y, start->z});
    TurnToward(GetTransform(), aim.Position());
    return true;
}

} // namespace volley
