#pragma once

#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

#include <array>

namespace volley {

// The layer of screen-space pop-ups: its Content rectangle holds them. Keep it open (or active when
// closed) while pop-ups may show, since a pop-up under an inactive panel is never drawn.
//
// A pop-up belongs to the moment of play it marks: when the level is won or lost (a result screen
// opens) and when it is completed (the next level comes), the pop-ups already on the panel go, so
// none stays over a result card or the next start screen. One shown in that same frame, by the result
// itself, stays.
class PopUpPanel : public ZelPanel {
public:
    // The Content of the scene's pop-up panel, looked up anew on every call. Without such a panel it
    // throws MissingKeyError.
    static Ref<RectTransform> SceneContent();

    // Destroys the text pop-ups under Content that were shown before this frame.
    void ClearPopUps();

    void OnInit();
    static void Operations(OperationTable<PopUpPanel>& table);

private:
    std::array<Subscription, 3> levelEnd; // win, lose, complete
};

} // namespace volley
