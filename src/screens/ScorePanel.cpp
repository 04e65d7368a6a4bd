/*
 * Keeps two labels in step with the ScoreManager's current and best score. Opening the panel and
 * both score callbacks lead to UpdateLayout, which reads the scores and either writes them at once
 * or runs a tween from the shown number to the new one. The tweens write through SetScore and
 * SetBestScore, so score and bestScore hold what is on screen, not the manager's values.
 */
#include "src/screens/ScorePanel.h"

#include "engine/core/Fields.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/ScoreManager.h"
#include "src/screens/ScreenText.h"

namespace volley {

ENGINE_COMPONENT(ScorePanel);

void ScorePanel::Operations(OperationTable<ScorePanel>& table) {
    AddPanelOperations(table);
    table.Add(ON_OPEN, &ScorePanel::OnOpen);
}

void ScorePanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("ScoreText", ScoreText);
    f("ScoreTextFormat", ScoreTextFormat);
    f("BestScoreText", BestScoreText);
    f("BestScoreTextFormat", BestScoreTextFormat);
    f("TweenScore", TweenScore);
    f("ScoreTweenDuration", ScoreTweenDuration);
}

void ScorePanel::SetScore(int32_t value) {
    score = value;
    if (ScoreText)
        ScoreText->SetText(FormatText(ScoreTextFormat, value));
}

void ScorePanel::SetBestScore(int32_t value) {
    bestScore = value;
    if (BestScoreText)
        BestScoreText->SetText(FormatText(BestScoreTextFormat, value));
}

void ScorePanel::OnOpen() { UpdateLayout(); }
void ScorePanel::OnScoreChange() { UpdateLayout(); }
void ScorePanel::OnBestScoreChange() { UpdateLayout(); }

void ScorePanel::UpdateLayout() {
    const Ref<ScoreManager> manager = ScoreManager::Instance();
    const int32_t target = manager ? manager->Score() : 0;
    const int32_t bestTarget = manager ? manager->BestScore() : 0;
    if (!TweenScore) {
        SetScore(target);
        SetBestScore(bestTarget);
        return;
    }
    // Starting from the shown value lets a change in mid-count carry on without a jump: with 40 on
    // screen on the way to 50, a new score of 60 counts from 40 to 60.
    auto follow = [this](std::shared_ptr<Tween<int>>& tweener, int32_t shown, int32_t to, void (ScorePanel::*set)(int32_t)) {
        if (tweener) {
            tweener->ChangeValues(shown, to, ScoreTweenDuration);
            tweener->Play();
            return;
        }
        tweener = Tweens::To<int>(shown, to, ScoreTweenDuration, [this, set](const int& v) { (this->*set)(v); });
        tweener->SetTarget(this);
        // The tween must outlive its own end, because the next change calls ChangeValues and Play
        // on this same object.
        tweener->SetAutoKill(false);
    };
    follow(scoreTweener, score, target, &ScorePanel::SetScore);
    follow(bestScoreTweener, bestScore, bestTarget, &ScorePanel::SetBestScore);
}

void ScorePanel::OnEnable() {
    ZelPanel::OnEnable();
    const Ref<ScoreManager> manager = ScoreManager::Instance();
    // Without a manager nothing is subscribed, and UpdateLayout aims both numbers at 0.
    if (!manager)
        return;
    Listen(manager->OnScoreChange(), [this] { OnScoreChange(); });
    Listen(manager->OnBestScoreChange(), [this] { OnBestScoreChange(); });
}

} // namespace volley
