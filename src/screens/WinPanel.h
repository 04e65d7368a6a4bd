#pragma once

#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

namespace volley {

// The result screen of a won level: the level just won, the score and the best score.
class WinPanel : public ZelPanel {
public:
    Ref<RichTextLabel> LevelText;
    Ref<RichTextLabel> ScoreText;
    Ref<RichTextLabel> BestScoreText;

    void OnOpen();
    // For the screen's button: completes the level and goes back to the start screen.
    void OnCloseClick();

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<WinPanel>& table);
};

} // namespace volley
