/*
 * Declares a panel that shows two numbers and remembers what each label currently reads, so that a
 * new value can be counted up from there.
 */
#pragma once

#include "engine/core/Callbacks.h"
#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
template <class T> class Tween;
}

namespace volley {

// The current and best score, counting up smoothly to new values.
class ScorePanel : public ZelPanel {
public:
    Ref<RichTextLabel> ScoreText;
    std::string ScoreTextFormat = "{0}";
    Ref<RichTextLabel> BestScoreText;
    std::string BestScoreTextFormat = "Best: {0}";
    bool TweenScore = true;
    float ScoreTweenDuration = 0.3f;

    int32_t ShownScore() const { return score; }
    int32_t ShownBestScore() const { return bestScore; }

    void OnOpen();
    void OnScoreChange();
    void OnBestScoreChange();
    void UpdateLayout();

    void OnEnable() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<ScorePanel>& table);

private:
    void SetScore(int32_t value);
    void SetBestScore(int32_t value);

    // The number now on the label, values in mid-count included; the next count starts from it.
    int32_t score = 0;
    int32_t bestScore = 0;
    // Empty until UpdateLayout first runs with TweenScore on, then kept and given new values.
    std::shared_ptr<Tween<int>> scoreTweener;
    std::shared_ptr<Tween<int>> bestScoreTweener;
};

} // namespace volley
