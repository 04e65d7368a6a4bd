/*
 * Finds the rectangle that screen-space texts are parented to.
 */
#include "src/screens/PopUpPanel.h"

#include "engine/core/Errors.h"
#include "engine/ui/RectTransform.h"
#include "src/panels/PanelManager.h"

namespace volley {

VOLLEY_COMPONENT(PopUpPanel);

Ref<RectTransform> PopUpPanel::SceneContent() {
    PopUpPanel* panel = PanelManager::GetPanel<PopUpPanel>();
    if (!panel)
        throw MissingKeyError("PopUpPanel (the scene has no pop-up panel to show texts on)");
    // Content may itself be empty; TextPopUpController then places the text in world space.
    return panel->Content;
}

} // namespace volley
