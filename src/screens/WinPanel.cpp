/*
 * Fills the win panel as it opens and counts the score up from zero with a tween. OnOpen reads the
 * managers, ends an earlier count and starts a new one, whose steps go through ShowScore and Play;
 * shownScore tells each step which number is already displayed. Closing completes the level, then
 * opens the start panel.
 */
#include "src/screens/WinPanel.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/feedback/AudioManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/ScreenText.h"
#include "src/screens/StartPanel.h"

namespace volley {

ENGINE_COMPONENT(WinPanel);

void WinPanel::Operations(OperationTable<WinPanel>& table) {
    AddPanelOperations(table);
    table.Add(ON_OPEN, &WinPanel::OnOpen);
    table.Add("OnCloseClick", &WinPanel::OnCloseClick);
}

void WinPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("LevelText", LevelText);
    f("ScoreText", ScoreText);
    f("BestScoreText", BestScoreText);
    f("ScoreCountUpSeconds", ScoreCountUpSeconds);
    f("CountClip", CountClip);
    f("CountDoneClip", CountDoneClip);
}

void WinPanel::OnOpen() {
    const Ref<LevelManager> level = LevelManager::Instance();
    const Ref<ScoreManager> score = ScoreManager::Instance();
    if (LevelText)
        LevelText->SetText(FormatText("Level {0}", level ? level->Level() : 1));
    const int target = score ? score->Score() : 0;
    // A count still running from an earlier opening would keep writing its numbers over the new
    // ones.
    if (countUp)
        countUp->Kill();
    countUp.reset();
    // With no time or no score to count, the result appears at once and silently.
    if (ScoreCountUpSeconds <= 0.f || target <= 0) {
        ShowScore(target);
    } else {
        ShowScore(0);
        auto tween = Tweens::To<int>(0, target, ScoreCountUpSeconds, [this](const int& value) {
            // Several frames can yield the same whole number; only a change redraws and sounds, so
            // a count to 3 plays CountClip at most three times.
            if (value != shownScore) {
                ShowScore(value);
                Play(CountClip);
            }
        });
        tween->SetTarget(this);
        // Unscaled time keeps the count going when the game's time is slowed or stopped. OutCubic
        // slows towards the end: halfway through it has covered 1 - 0.5^3 = 0.875, so a target of
        // 80 shows 70.
        tween->SetUnscaled(true).SetEase(Ease::OutCubic).OnComplete([this, target] {
            ShowScore(target);
            Play(CountDoneClip);
        });
        countUp = tween;
    }
    if (BestScoreText)
        BestScoreText->SetText(std::to_string(score ? score->BestScore() : 0));
}

void WinPanel::ShowScore(int value) {
    shownScore = value;
    if (ScoreText)
        ScoreText->SetText(std::to_string(value));
}

void WinPanel::Play(const std::shared_ptr<AudioClip>& clip) const {
    if (!clip)
        return;
    if (Ref<AudioManager> audio = AudioManager::Instance())
        audio->PlayOneShot(clip, AudioManager::AudioType::SFX);
}

void WinPanel::OnCloseClick() {
    if (const Ref<LevelManager> level = LevelManager::Instance())
        level->CompleteLevel();
    PanelManager::Open<StartPanel>();
}

} // namespace volley
