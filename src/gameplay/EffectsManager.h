#pragma once

#include "engine/core/Color.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"
#include "src/Namespace.h"
#include "src/core/ComponentSingleton.h"
#include "src/gameplay/CameraImpulseController.h"

#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <vector>

namespace volley {

class CoinFlyer;
class TextPopUp;

// The game's front door for visual feedback that belongs to no one object: camera shakes, full-screen
// confetti and floating texts. It only picks the configured template and hands the request on.
//
//     {"type": "EffectsManager",
//      "ImpulseController": {"ImpulseSource": {"ref": "Shake#ImpulseSource"}, "LightSignal": ...},
//      "Confettis": [{"ConfettiType": "Confetti_1", "Template": {"asset": "prefabs/confetti/confetti_1"}}],
//      "StandardTextPopUpTemplate": {"asset": "prefabs/popups/standard"}, ...}
class EffectsManager : public ComponentSingleton<EffectsManager> {
public:
    enum class ConfettiType { Confetti_1 = 0, Confetti_2 = 1, Confetti_3 = 2, Confetti_4 = 3 };

    // One entry of the confetti table.
    struct Confetti {
        EffectsManager::ConfettiType ConfettiType() const { return confettiType; }
        const Ref<SceneObject>& Template() const { return template_; }

        EffectsManager::ConfettiType confettiType = EffectsManager::ConfettiType::Confetti_1;
        Ref<SceneObject> template_;

        void Reflect(Fields& f);
    };

    void CameraShake(ImpulseType impulseType) { impulseController.GenerateImpulse(impulseType); }
    // Clones the type's template at the root of the scene, where the template says. A type without an
    // entry in the table clones nothing and throws MissingKeyError.
    void PlayConfetti(ConfettiType type);
    // The standard pop-up over the world position, on the pop-up panel.
    void ShowText(const std::string& text, const glm::vec3& worldPosition);
    void ShowText(const std::string& text, const Color& color, const glm::vec3& worldPosition);
    // The big pop-up on the pop-up panel, where its template puts it.
    void ShowBigText(const std::string& text);
    // The big pop-up over the world origin, in the colour.
    void ShowBigText(const std::string& text, const Color& color);
    // The big pop-up over the world position (above it, by the template's lift), on the pop-up panel.
    void ShowBigText(const std::string& text, const glm::vec3& worldPosition);
    // A free pop-up standing in the world exactly at the position.
    void ShowTextInWorldSpace(const std::string& text, const glm::vec3& worldPosition);

    // A short callout (a kill streak's name) kept off the impact: at the first of CalloutSlots that
    // clears the impact's screen point and the pop-ups already on the panel; one callout at a time,
    // so a new one replaces the last.
    void ShowCallout(const std::string& text, const glm::vec3& impactWorldPosition);
    void ClearCallout();
    const Ref<TextPopUp>& Callout() const { return callout; }
    // Heights (shares of the screen, bottom up) a callout may stand at, in order of preference.
    std::vector<float> CalloutSlots{0.7f, 0.3f};
    // Pixels kept between the impact and the nearest edge of a callout.
    float CalloutClearance = 60.f;

    // The height, in pixels, of the centre of a callout `calloutHeight` tall: the first slot whose
    // band keeps `clearance` from the impact's height and overlaps none of `taken` (vertical bands,
    // min and max); when none does, the slot farthest from the impact.
    static float CalloutHeight(float impactY, float screenHeight, float calloutHeight,
                               const std::vector<float>& slots, const std::vector<glm::vec2>& taken,
                               float clearance);

    // Coins collected at the world position fly from there to the coin counter, which counts each
    // one when it lands (CoinsPanel::Land). They fly on the counter's panel.
    void FlyCoins(const glm::vec3& worldPosition, int count);

    const std::map<int, Ref<SceneObject>>& ConfettiTemplates() const {
        return confettiTemplateByConfettiType;
    }

    void OnCreate() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<EffectsManager>& table);

private:
    CameraImpulseController impulseController;
    std::vector<Confetti> confettis;
    // Filled from the table when the manager is created.
    std::map<int, Ref<SceneObject>> confettiTemplateByConfettiType;
    Ref<TextPopUp> worldSpaceTextPopUpTemplate;
    Ref<TextPopUp> standardTextPopUpTemplate;
    Ref<TextPopUp> bigTextPopUpTemplate;
    Ref<TextPopUp> calloutTextPopUpTemplate;
    Ref<CoinFlyer> coinFlyerTemplate;
    Ref<TextPopUp> callout;
};

ENGINE_ENUM_NAMES(EffectsManager::ConfettiType, "Confetti_1", "Confetti_2", "Confetti_3", "Confetti_4");

} // namespace volley
