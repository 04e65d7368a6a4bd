#include "src/gameplay/EffectsManager.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "src/screens/PopUpManager.h"
#include "src/screens/PopUpPanel.h"
#include "src/screens/TextPopUp.h"

namespace volley {

VOLLEY_COMPONENT(EffectsManager);

void EffectsManager::Confetti::Reflect(Fields& f) {
    f("confettiType", confettiType);
    f("template", template_);
}

void EffectsManager::OnCreate() {
    ComponentSingleton::OnCreate();
    for (const Confetti& confetti : confettis) {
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

void EffectsManager::Reflect(Fields& f) {
    f("impulseController", impulseController);
    f("confettis", confettis);
    f("worldSpaceTextPopUpTemplate", worldSpaceTextPopUpTemplate);
    f("standardTextPopUpTemplate", standardTextPopUpTemplate);
    f("bigTextPopUpTemplate", bigTextPopUpTemplate);
}

void EffectsManager::Operations(OperationTable<EffectsManager>& table) {
    table.Add<ImpulseType>("CameraShake", &EffectsManager::CameraShake);
    table.Add<ConfettiType>("PlayConfetti", &EffectsManager::PlayConfetti);
    table.Add<const std::string&>("ShowBigText", static_cast<void (EffectsManager::*)(const std::string&)>(
                                                     &EffectsManager::ShowBigText));
}

} // namespace volley
