/*
 * Keeps a title, a back label and a back button in step with one panel. OnInit settles which panel
 * that is and subscribes to its opening; each opening runs UpdateTexts, which reads the titles and
 * the link to the previous panel afresh. A title or link changed in between shows once UpdateTexts
 * runs again.
 */
#include "src/widgets/ZelNavigationBar.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"

namespace arcade {

ENGINE_COMPONENT(ZelNavigationBar);

void ZelNavigationBar::Operations(OperationTable<ZelNavigationBar>& table) {
    AddPanelOperations(table);
    table.Add(ON_INIT, &ZelNavigationBar::OnInit);
    table.Add("OnBackClick", &ZelNavigationBar::OnBackClick);
    table.Add("OnParentPanelOpen", &ZelNavigationBar::OnParentPanelOpen);
}

void ZelNavigationBar::OnInit() {
    if (!Panel)
        Panel.Reset(GetParentPanel());
    if (!Panel)
        return;
    // Subscribing covers later openings; the direct UpdateTexts call fills the labels for the time
    // before the first one.
    panelOpen = Panel->OnPanelOpen.Subscribe([this] { OnParentPanelOpen(); });
    UpdateTexts();
}

void ZelNavigationBar::UpdateTexts() {
    if (PanelTitleText)
        PanelTitleText->SetText(Panel && Panel->Title ? Panel->Title->Text() : std::string());
    ZelPanel* previous = Panel ? Panel->PreviousDependentPanel.Get() : nullptr;
    // One flag drives both label and button: with ShowBackButton off, a previous panel still gives
    // an empty label and an inactive button.
    const bool back = previous && ShowBackButton;
    if (PreviousPanelTitleText)
        PreviousPanelTitleText->SetText(back && previous->Title ? previous->Title->Text() : std::string());
    if (BackButton)
        BackButton->Owner().SetActive(back);
}

void ZelNavigationBar::OnParentPanelOpen() {
    UpdateTexts();
}

void ZelNavigationBar::OnBackClick() {
    if (Panel && Panel->PreviousDependentPanel)
        Panel->PreviousDependentPanel->Open();
}

void ZelNavigationBar::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("PanelTitleText", PanelTitleText);
    f("PreviousPanelTitleText", PreviousPanelTitleText);
    f("ShowBackButton", ShowBackButton);
    f("BackButton", BackButton);
    f("Panel", Panel);
}

} // namespace arcade
