/*
 * Removes old text pop-ups when a level is won, lost or completed, and gives other code the
 * rectangle to put new ones in. OnInit ties all three events to ClearPopUps, which searches below
 * Content.
 */
#include "src/screens/PopUpPanel.h"

#include "engine/core/Errors.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "src/core/LevelManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/TextPopUp.h"

namespace volley {

ENGINE_COMPONENT(PopUpPanel);

void PopUpPanel::Operations(OperationTable<PopUpPanel>& table) {
    AddPanelOperations(table);
    table.Add(ON_INIT, &PopUpPanel::OnInit);
    table.Add("ClearPopUps", &PopUpPanel::ClearPopUps);
}

void PopUpPanel::OnInit() {
    const Ref<LevelManager> level = LevelManager::Instance();
    if (!level)
        return;
    // For the panel's whole life, open or closed.
    const auto clear = [this] { ClearPopUps(); };
    levelEnd = {
        level->OnLevelWin().Subscribe(clear),
        level->OnLevelLose().Subscribe(clear),
        level->OnLevelComplete().Subscribe(clear),
    };
}

void PopUpPanel::ClearPopUps() {
    if (!Content)
        return;
    // A pop-up shown in frame 499 goes when the level ends in frame 500, while one shown in frame
    // 500 fails the comparison and stays.
    const int frame = World::Current().GetTime().frameCount;
    // Two of the events can come in one frame, so objects already marked for destruction are
    // passed over.
    for (TextPopUp* popUp : Content->Owner().GetComponentsInChildren<TextPopUp>(true))
        if (popUp->ShownFrame() < frame && !popUp->Owner().IsMarkedForDestruction())
            Destroy(&popUp->Owner());
}

Ref<RectTransform> PopUpPanel::SceneContent() {
    PopUpPanel* panel = PanelManager::GetPanel<PopUpPanel>();
    if (!panel)
        throw MissingKeyError("PopUpPanel (the scene has no pop-up panel to show texts on)");
    return panel->Content;
}

} // namespace volley
