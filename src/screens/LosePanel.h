#pragma once

#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

namespace engine {
class UiImage;
}

namespace volley {

// The result screen of a lost level: how far the level got, the score and the best score.
class LosePanel : public ZelPanel {
public:
    Ref<RichTextLabel> LevelText;
    Ref<RichTextLabel> AmountCompleteText;
    Ref<RichTextLabel> ScoreText;
    Ref<RichTextLabel> BestScoreText;
    Ref<UiImage> ProgressFill;

    void OnOpen();
    void OnCloseClick();

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<LosePanel>& table);
};

} // namespace volley
