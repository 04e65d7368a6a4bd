#pragma once

#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

#include <memory>

namespace engine {
class AudioClip;
class Tweener;
} // namespace engine

namespace volley {

// The result screen of a won level: the level just won, the score and the best score. The score
// counts up from 0 as the card opens, on real time, ticking as it goes.
class WinPanel : public ZelPanel {
public:
    Ref<RichTextLabel> LevelText;
    Ref<RichTextLabel> ScoreText;
    Ref<RichTextLabel> BestScoreText;
    // Real seconds the count-up takes; 0 shows the score at once.
    float ScoreCountUpSeconds = 0.8f;
    std::shared_ptr<AudioClip> CountClip;
    std::shared_ptr<AudioClip> CountDoneClip;

    // The number the score label shows now.
    int ShownScore() const { return shownScore; }

    void OnOpen();
    // For the screen's button: completes the level and goes back to the start screen.
    void OnCloseClick();

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<WinPanel>& table);

private:
    void ShowScore(int value);
    void Play(const std::shared_ptr<AudioClip>& clip) const;

    int shownScore = 0;
    std::shared_ptr<Tweener> countUp;
};

} // namespace volley
