/*
 * Compares the points the level's posts hold at a win with those they held at its start.
 * OnLevelStart must run before OnLevelWin, as it sets the startPoints the rating divides by; while
 * that is zero any result rates three stars. A win updates the stored rating first and then the
 * label.
 */
#include "src/gameplay/LevelStars.h"

#include "engine/core/Fields.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/LevelManager.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/generation/LevelGenerationManager.h"

#include <algorithm>

namespace volley {

ENGINE_COMPONENT(LevelStars);

void LevelStars::Reflect(Fields& f) {
    f("ThreeStarShare", ThreeStarShare);
    f("TwoStarShare", TwoStarShare);
    f("StarsText", StarsText);
    f("EarnedStar", EarnedStar);
    f("MissedStar", MissedStar);
}

int LevelStars::StarsFor(int left, int start, float threeStarShare, float twoStarShare) {
    if (start <= 0)
        return MAX_STARS;
    // Points above the start count as full and negative ones as none. With 55 of 100 left the
    // share is 0.55, which at thresholds of 0.8 and 0.5 gives two stars.
    const float share = static_cast<float>(std::clamp(left, 0, start)) / static_cast<float>(start);
    if (share >= threeStarShare)
        return 3;
    if (share >= twoStarShare)
        return 2;
    return 1;
}

int LevelStars::StoredStars(int level) {
    // Clamped because the store may hold a number outside the range of ratings.
    return std::clamp(World::Current().Store().GetInt(StarsKey(level), 0), 0, MAX_STARS);
}

int LevelStars::PostPoints() {
    const Ref<LevelGenerationManager> generation = LevelGenerationManager::Instance();
    const Ref<SceneObject> built = generation ? generation->GetLevel() : Ref<SceneObject>();
    if (!built)
        return 0;
    int points = 0;
    // A post below zero has lost everything; it takes nothing from the others.
    for (const FinishHealthBehaviour* post : built->GetComponentsInChildren<FinishHealthBehaviour>())
        points += std::max(post->Health(), 0);
    return points;
}

int LevelStars::CurrentStars() const {
    return StarsFor(PostPoints(), startPoints, ThreeStarShare, TwoStarShare);
}

std::string LevelStars::StarsRichText(int stars) const {
    std::string text;
    // The text has MAX_STARS stars whatever the rating: 2 gives two earned and one missed.
    for (int i = 0; i < MAX_STARS; ++i)
        text += i < stars ? EarnedStar : MissedStar;
    return text;
}

void LevelStars::OnEnable() {
    Ref<LevelManager> level = LevelManager::Instance();
    if (!level)
        return;
    Listen(level->OnLevelStart(), [this] { OnLevelStart(); });
    Listen(level->OnLevelWin(), [this] { OnLevelWin(); });
}

void LevelStars::OnLevelStart() {
    startPoints = PostPoints();
}

void LevelStars::OnLevelWin() {
    lastStars = CurrentStars();
    const int level = LevelManager::Instance()->Level();
    // Only a strictly better rating is written, so replaying a level can't lower its record.
    if (lastStars > StoredStars(level))
        World::Current().Store().SetInt(StarsKey(level), lastStars);
    if (StarsText)
        StarsText->SetText(StarsRichText(lastStars));
}

} // namespace volley
