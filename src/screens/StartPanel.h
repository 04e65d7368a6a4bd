#pragma once

#include "src/Namespace.h"
#include "src/input/InputPanel.h"
#include "src/panels/ZelPanel.h"

namespace volley {

// The screen before a level: shows the best score and starts the level at the first touch. While the
// player's data cannot be saved (a full disk, a missing data folder), it says so under the score.
class StartPanel : public ZelPanel {
public:
    Ref<RichTextLabel> BestScoreText;
    // Shown only while the key-value store is not saving.
    Ref<RichTextLabel> SaveNoticeText;

    void OnOpen();
    void OnClose();
    void OnInputStart(glm::vec2 position);

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<StartPanel>& table);

private:
    Subscription inputStart;
};

} // namespace volley
