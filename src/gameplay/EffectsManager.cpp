/*
 * Turns feedback requests into clones of configured templates. Most texts go through the pop-up
 * manager onto the pop-up panel, while callouts, world-space texts and coin flyers are cloned and
 * placed here. Callouts and coin flights are extras that quietly do nothing when a template, panel
 * or camera is absent; the other texts need their template and, on the panel, the pop-up manager
 * to be in place. The confetti table is indexed once at creation, and PlayConfetti reads only that
 * index.
 */
#include "src/gameplay/EffectsManager.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "src/gameplay/CameraManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/CoinFlyer.h"
#include "src/screens/CoinsPanel.h"
#include "src/screens/PopUpManager.h"
#include "src/screens/PopUpPanel.h"
#include "src/screens/TextPopUp.h"

#include <algorithm>
#include <cmath>

namespace volley {

ENGINE_COMPONENT(EffectsManager);

void EffectsManager::Confetti::Reflect(Fields& f) {
    f("ConfettiType", confettiType).Alias("confettiType");
    f("Template", template_).Alias("template");
}

void EffectsManager::OnCreate() {
    ComponentSingleton::OnCreate();
    for (const Confetti& confetti : confettis) {
        // emplace leaves an existing key alone, which is what makes the first entry win over later
        // duplicates.
        const auto [at, added] = confettiTemplateByConfettiType.emplace(
            static_cast<int>(confetti.confettiType), confetti.template_);
        if (!added)
            Log::Warning("The confetti table lists confetti type " +
                             std::to_string(static_cast<int>(confetti.confettiType)) +
                             " more than once; the first entry is used.",
                         this);
    }
}

void EffectsManager::PlayConfetti(ConfettiType type) {
    const auto found = confettiTemplateByConfettiType.find(static_cast<int>(type));
    if (found == confettiTemplateByConfettiType.end())
        throw MissingKeyError(std::to_string(static_cast<int>(type)));
    Instantiate(*found->second);
}

void EffectsManager::ShowText(const std::string& text, const glm::vec3& worldPosition) {
    PopUpManager::Instance()->TextPopUpController().PopUp(text, worldPosition, *standardTextPopUpTemplate,
                                                          PopUpPanel::SceneContent());
}

void EffectsManager::ShowText(const std::string& text, const Color& color, const glm::vec3& worldPosition) {
    PopUpManager::Instance()->TextPopUpController().PopUp(
        text, color, worldPosition, *standardTextPopUpTemplate, PopUpPanel::SceneContent());
}

void EffectsManager::ShowBigText(const std::string& text) {
    PopUpManager::Instance()->TextPopUpController().PopUp(text, *bigTextPopUpTemplate,
                                                          PopUpPanel::SceneContent());
}

void EffectsManager::ShowBigText(const std::string& text, const Color& color) {
    // This pop-up call takes a position along with the colour, hence the explicit world origin.
    PopUpManager::Instance()->TextPopUpController().PopUp(text, color, glm::vec3(0.f), *bigTextPopUpTemplate,
                                                          PopUpPanel::SceneContent());
}

void EffectsManager::ShowBigText(const std::string& text, const glm::vec3& worldPosition) {
    PopUpManager::Instance()->TextPopUpController().PopUp(text, worldPosition, *bigTextPopUpTemplate,
                                                          PopUpPanel::SceneContent());
}

void EffectsManager::ShowTextInWorldSpace(const std::string& text, const glm::vec3& worldPosition) {
    TextPopUp& popUp = Instantiate(*worldSpaceTextPopUpTemplate);
    popUp.GetTransform().SetPosition(worldPosition);
    popUp.Show(text);
}

// Tries the slots in order and returns the first that fits, remembering the farthest as a
// fallback. On a screen 1000 high with a callout of 100, slots 0.7 and 0.3, clearance 60 and an
// impact at 650, the slot at 700 has a gap of 50 - 50 = 0 and is passed over; the one at 300 has
// 350 - 50 = 300 and is returned if nothing occupies 250 to 350.
float EffectsManager::CalloutHeight(float impactY, float screenHeight, float calloutHeight,
                                    const std::vector<float>& slots, const std::vector<glm::vec2>& taken,
                                    float clearance) {
    const float half = calloutHeight * 0.5f;
    // With an empty slot list the middle of the screen is the answer.
    float farthest = screenHeight * 0.5f;
    float farthestGap = -1.f;
    for (const float slot : slots) {
        const float y = slot * screenHeight;
        // Measured from the impact to the callout's nearer edge; negative when the impact lies
        // inside the callout's band.
        const float gap = std::abs(y - impactY) - half;
        // Recorded before the clearance and overlap tests, so a slot that fails them can still be
        // the fallback.
        if (gap > farthestGap) {
            farthestGap = gap;
            farthest = y;
        }
        if (gap < clearance)
            continue;
        const bool clear = std::none_of(taken.begin(), taken.end(), [&](const glm::vec2& band) {
            // Strict comparisons: bands that merely touch at an edge do not count as overlapping.
            return y - half < band.y && y + half > band.x;
        });
        if (clear)
            return y;
    }
    return farthest;
}

namespace {
// The pop-up panel's content, or empty when the scene has none (the callouts and coins are extras).
Ref<RectTransform> PopUpContentOrEmpty() {
    PopUpPanel* panel = PanelManager::GetPanel<PopUpPanel>();
    return panel ? panel->Content : Ref<RectTransform>();
}
} // namespace

void EffectsManager::ShowCallout(const std::string& text, const glm::vec3& impactWorldPosition) {
    // Comes before the checks, so even a request that shows nothing, such as an empty text,
    // removes the previous callout.
    ClearCallout();
    if (!calloutTextPopUpTemplate || text.empty())
        return;
    const Ref<CameraManager> cameras = CameraManager::Instance();
    const Ref<RectTransform> content = PopUpContentOrEmpty();
    if (!cameras || !cameras->ActiveCamera || !content)
        return;
    const Camera& camera = *cameras->ActiveCamera;
    const glm::vec3 impact = camera.WorldToScreenPoint(impactWorldPosition);
    const float screenHeight = static_cast<float>(camera.pixelHeight());
    // What already floats on the panel ("+1", "Perfect!") keeps its place.
    std::vector<glm::vec2> taken;
    // Gathered before the new callout is cloned into the same container, or it would find its own
    // band taken.
    const Transform& container = content->GetTransform();
    for (size_t i = 0; i < container.ChildCount(); ++i)
        if (const RectTransform* rect = container.Child(i).Owner().GetComponent<RectTransform>()) {
            const auto corners = rect->GetWorldCorners();
            // Only the vertical extent matters, since callouts are always centred horizontally:
            // the lower corner's y, then the opposite upper corner's.
            taken.emplace_back(corners[0].y, corners[2].y);
        }
    const RectTransform* templateRect = calloutTextPopUpTemplate->Owner().GetComponent<RectTransform>();
    // A template without a RectTransform counts as having no height, so only its centre line is
    // tested.
    const float height = templateRect ? templateRect->SizeDelta().y : 0.f;
    // An impact that is not in front of the camera has no useful screen height. It is placed a
    // full screen below the bottom edge, so that slots within the screen stay far from it and only
    // the taken bands matter.
    const float y = CalloutHeight(impact.z > 0.f ? impact.y : -screenHeight, screenHeight, height,
                                  CalloutSlots, taken, CalloutClearance);
    TextPopUp& popUp = Instantiate(*calloutTextPopUpTemplate, &content->Owner());
    popUp.GetTransform().SetPosition({static_cast<float>(camera.pixelWidth()) * 0.5f, y, 0.f});
    popUp.Show(text);
    callout = Ref<TextPopUp>(&popUp);
}

void EffectsManager::ClearCallout() {
    if (callout)
        Destroy(&callout->Owner());
    // Drops the reference at once, so Callout() reads as empty from here on.
    callout = {};
}

// Shows the flight only. CoinBehaviour::Collect has already raised the coin total when it calls
// this, so returning early skips the animation and not the coin.
void EffectsManager::FlyCoins(const glm::vec3& worldPosition, int count) {
    CoinsPanel* counter = PanelManager::GetPanel<CoinsPanel>();
    if (!coinFlyerTemplate || !counter || !counter->CoinIcon || count <= 0)
        return;
    const Ref<CameraManager> cameras = CameraManager::Instance();
    if (!cameras || !cameras->ActiveCamera)
        return;
    const glm::vec3 start = cameras->ActiveCamera->WorldToScreenPoint(worldPosition);
    // On the counter's own panel rather than among the pop-ups, which the result card clears: a coin
    // collected by the last volley still lands.
    CoinFlyer& flyer = Instantiate(*coinFlyerTemplate, &counter->Owner());
    // The screen point's depth is dropped; only its x and y place the flyer.
    flyer.GetTransform().SetPosition({start.x, start.y, 0.f});
    flyer.Launch(*counter, count);
}

void EffectsManager::Reflect(Fields& f) {
    f("ImpulseController", impulseController).Alias("impulseController");
    f("Confettis", confettis).Alias("confettis");
    f("WorldSpaceTextPopUpTemplate", worldSpaceTextPopUpTemplate).Alias("worldSpaceTextPopUpTemplate");
    f("StandardTextPopUpTemplate", standardTextPopUpTemplate).Alias("standardTextPopUpTemplate");
    f("BigTextPopUpTemplate", bigTextPopUpTemplate).Alias("bigTextPopUpTemplate");
    f("CalloutTextPopUpTemplate", calloutTextPopUpTemplate).Alias("calloutTextPopUpTemplate");
    f("CalloutSlots", CalloutSlots);
    f("CalloutClearance", CalloutClearance);
    f("CoinFlyerTemplate", coinFlyerTemplate).Alias("coinFlyerTemplate");
}

void EffectsManager::Operations(OperationTable<EffectsManager>& table) {
    table.Add<ImpulseType>("CameraShake", &EffectsManager::CameraShake);
    table.Add<ConfettiType>("PlayConfetti", &EffectsManager::PlayConfetti);
    // ShowBigText is overloaded, so the cast is needed to select the version that takes nothing
    // but the text.
    table.Add<const std::string&>("ShowBigText", static_cast<void (EffectsManager::*)(const std::string&)>(
                                                     &EffectsManager::ShowBigText));
}

} // namespace volley
