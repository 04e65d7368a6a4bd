/*
 * Writes the stored coin total on a label, both when the panel opens and on each change the coins
 * manager announces.
 */
#include "src/screens/CoinsPanel.h"

#include "engine/core/Fields.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/World.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/CoinsManager.h"

namespace volley {

VOLLEY_COMPONENT(CoinsPanel);

void CoinsPanel::Operations(OperationTable<CoinsPanel>& table) {
    AddPanelOperations(table);
    table.Add(ON_INIT, &CoinsPanel::OnInit);
    table.Add(ON_OPEN, &CoinsPanel::OnOpen);
}

void CoinsPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("CoinsText", CoinsText);
}

void CoinsPanel::OnInit() {
    const Ref<CoinsManager> coins = CoinsManager::Instance();
    if (!coins)
        return;
    Ref<CoinsPanel> self(this);
    // The callback keeps a Ref and tests it on each call, so a change announced once that Ref is
    // empty is ignored.
    coins->OnCoinsChange.Add([self] {
        if (self)
            self->OnCoinsChange();
    });
}

void CoinsPanel::OnOpen() { OnCoinsChange(); }

void CoinsPanel::OnCoinsChange() {
    World& world = World::Current();
    // The total is read from the store, as the event carries no amount; without a store it is 0.
    const int coins = world.HasStore() ? world.Store().GetInt("Coins", 0) : 0;
    if (CoinsText)
        CoinsText->SetText(std::to_string(coins));
}

} // namespace volley
