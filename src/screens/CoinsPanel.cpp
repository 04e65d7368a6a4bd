/*
 * Shows the stored coin total less the coins still in flight. Hold and Release change the
 * in-flight amount and Land releases with effects added; each of them, like the manager's change
 * event, ends in OnCoinsChange, which works the number out afresh from the store.
 */
#include "src/screens/CoinsPanel.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/CoinsManager.h"
#include "src/feedback/AudioManager.h"

#include <algorithm>

namespace volley {

ENGINE_COMPONENT(CoinsPanel);

void CoinsPanel::Operations(OperationTable<CoinsPanel>& table) {
    AddPanelOperations(table);
    table.Add(ON_INIT, &CoinsPanel::OnInit);
    table.Add(ON_OPEN, &CoinsPanel::OnOpen);
}

void CoinsPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("CoinsText", CoinsText);
    f("CoinIcon", CoinIcon);
    f("LandClip", LandClip);
}

void CoinsPanel::OnInit() {
    const Ref<CoinsManager> coins = CoinsManager::Instance();
    if (!coins)
        return;
    coinsChange = coins->OnCoinsChange.Subscribe([this] { OnCoinsChange(); });
}

void CoinsPanel::OnOpen() {
    OnCoinsChange();
}

void CoinsPanel::OnCoinsChange() {
    World& world = World::Current();
    const int coins = world.HasStore() ? world.Store().GetInt("Coins", 0) : 0;
    // With 50 stored and 5 in flight it shows 45; the floor keeps it from going negative when less
    // is stored than is held.
    shown = std::max(0, coins - inFlight);
    if (CoinsText)
        CoinsText->SetText(std::to_string(shown));
}

void CoinsPanel::Hold(int count) {
    inFlight += std::max(0, count);
    OnCoinsChange();
}

void CoinsPanel::Release(int count) {
    // A negative count is ignored, and releasing more than is held stops at 0.
    inFlight = std::max(0, inFlight - std::max(0, count));
    OnCoinsChange();
}

void CoinsPanel::Land(int count) {
    Release(count);
    if (CoinIcon) {
        Transform& icon = CoinIcon->GetTransform();
        // Coins can land faster than the swell ends, so the running one is killed first and the
        // punches do not pile up.
        Tweens::Kill(icon, true);
        Tweens::PunchScale(icon, glm::vec3(0.35f), 0.25f, 4, 1.f)->SetUnscaled(true);
    }
    if (LandClip)
        if (Ref<AudioManager> audio = AudioManager::Instance())
            audio->PlayOneShot(LandClip, AudioManager::AudioType::SFX);
}

} // namespace volley
