#pragma once

#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/panels/ZelPanel.h"

namespace engine {
class Button;
class RichTextLabel;
} // namespace engine

namespace arcade {

// Shows a panel's title and, when there is a panel to go back to, a back button named after it.
class ZelNavigationBar : public ZelPanel {
public:
    Ref<RichTextLabel> PanelTitleText;
    Ref<RichTextLabel> PreviousPanelTitleText;
    bool ShowBackButton = true;
    Ref<Button> BackButton;
    // The panel whose title is shown: the bar's parent panel when not set.
    Ref<ZelPanel> Panel;

    void OnInit();
    void UpdateTexts();
    void OnParentPanelOpen();
    void OnBackClick();

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<ZelNavigationBar>& table);

private:
    Subscription panelOpen;
};

} // namespace arcade
