/*
 * Shows a level's card for a short time once the level is awake. Show fills in the texts and
 * starts a timer; OnUpdate turns that timer into a fade in, a hold and a fade out, then calls
 * Hide. The `showing` flag gates the whole run, and the timer uses the unscaled play time.
 */
#include "src/screens/LevelCardDisplay.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/LevelManager.h"
#include "src/core/TimeScaleManager.h"
#include "src/gameplay/LevelBehaviour.h"
#include "src/gameplay/LevelCard.h"
#include "src/gameplay/LevelController.h"
#include "src/gameplay/LevelStars.h"
#include "src/screens/ScreenText.h"

#include <algorithm>

namespace volley {

ENGINE_COMPONENT(LevelCardDisplay);

void LevelCardDisplay::Reflect(Fields& f) {
    f("Card", Card);
    f("Group", Group);
    f("LevelText", LevelText);
    f("GoalText", GoalText);
    f("StarsText", StarsText);
    f("LevelTextFormat", LevelTextFormat);
    f("ShowSeconds", ShowSeconds);
    f("FadeSeconds", FadeSeconds);
}

void LevelCardDisplay::OnEnable() {
    // A card in the middle of its run is left up when the component is enabled again; otherwise it
    // starts hidden.
    if (Card && !showing)
        Card->SetActive(false);
    Ref<LevelManager> level = LevelManager::Instance();
    if (!level)
        return;
    // The level is built when it is initialised; it is ready, and the start screen up, once awake.
    Listen(level->OnLevelAwake(), [this] { Show(); });
}

void LevelCardDisplay::Show() {
    const Ref<LevelController> controller = LevelController::Instance();
    const LevelBehaviour* built =
        controller && controller->CurrentLevel() ? controller->CurrentLevel().Get() : nullptr;
    const LevelCard* card = built ? built->GetComponent<LevelCard>() : nullptr;
    // A level without a card also takes down one still up from the level before.
    if (!card || !Card) {
        Hide();
        return;
    }
    const Ref<LevelManager> level = LevelManager::Instance();
    const int number = level ? level->Level() : 1;
    if (LevelText)
        LevelText->SetText(FormatText(LevelTextFormat, number));
    if (StarsText) {
        // The best rating kept for this level, in the win card's stars; a level never won shows
        // the three still to earn.
        const LevelStars* stars = World::Current().FindFirst<LevelStars>();
        StarsText->SetText(stars ? stars->StarsRichText(LevelStars::StoredStars(number)) : "");
    }
    if (GoalText)
        GoalText->SetText(card->Text());
    showing = true;
    // A new level during a run starts the timing over from the fade in.
    shownFor = 0.f;
    // Made transparent before it is activated, so the card does not flash at its last alpha before
    // the first update.
    if (Group)
        Group->SetAlpha(0.f);
    Card->SetActive(true);
}

void LevelCardDisplay::Hide() {
    showing = false;
    if (Card)
        Card->SetActive(false);
}

void LevelCardDisplay::OnUpdate() {
    if (!showing)
        return;
    shownFor += TimeScaleManager::PlayUnscaledDeltaTime();
    // The end is tested before the fades are worked out, so with no FadeSeconds the card simply
    // vanishes here.
    if (shownFor >= FADE_IN_SECONDS + ShowSeconds + FadeSeconds) {
        Hide();
        return;
    }
    const float in = std::min(1.f, shownFor / FADE_IN_SECONDS);
    // Stays at 1 until less than FadeSeconds is left: with FadeSeconds 0.5 and 0.25 seconds to go
    // it is 0.5. Zero is handled apart to avoid a division by it.
    const float out =
        FadeSeconds > 0.f
            ? std::clamp((FADE_IN_SECONDS + ShowSeconds + FadeSeconds - shownFor) / FadeSeconds, 0.f, 1.f)
            : 1.f;
    // The lower of the two fades rules: the first while the card appears, the second while it
    // leaves.
    if (Group)
        Group->SetAlpha(std::min(in, out));
}

} // namespace volley
