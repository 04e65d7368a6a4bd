/*
 * Turns finger movement into sideways shifts of the MoverController on the same object and sets
 * its forward run on physics steps. Subscribe is tried on enable and again on the first frame, and
 * subscribedTo records whether it has succeeded.
 */
#include "src/movement/MoverSlideInput.h"

#include "engine/core/Fields.h"
#include "src/core/LevelManager.h"
#include "src/input/InputManager.h"
#include "src/movement/MoverController.h"

namespace arcade {

ENGINE_COMPONENT(MoverSlideInput);

void MoverSlideInput::Reflect(Fields& f) {
    f("Speed", Speed);
    f("Sensitivity", Sensitivity);
}

void MoverSlideInput::OnCreate() {
    moverController = GetComponent<MoverController>();
}

void MoverSlideInput::OnEnable() {
    Subscribe();
}

// Enabled while the scene loads, the slide input may come before the input panel is known; it tries
// once more when play begins.
void MoverSlideInput::OnFirstFrame() {
    Subscribe();
}

void MoverSlideInput::Subscribe() {
    // Keeps the second attempt from subscribing twice.
    if (subscribedTo)
        return;
    const Ref<InputManager> manager = InputManager::Instance();
    if (!manager || !manager->InputPanel())
        return;
    inputMoveSubscription = manager->OnInputMove().Subscribe([this](glm::vec2 delta) { OnInputMove(delta); });
    subscribedTo = manager;
}

void MoverSlideInput::OnDisable() {
    // Clearing this lets the next OnEnable subscribe again; dropping the subscription stops calls
    // into the captured this.
    subscribedTo = {};
    inputMoveSubscription.Reset();
}

void MoverSlideInput::OnInputMove(glm::vec2 delta) {
    if (moverController)
        moverController->MoveBy({kUnitsPerInch * delta.x * Sensitivity, 0.f, 0.f});
}

void MoverSlideInput::OnPhysicsStep() {
    const Ref<LevelManager> level = LevelManager::Instance();
    if (moverController && level && level->LevelState() == LevelStateType::Playing)
        moverController->MoveByDirection = glm::vec3(0.f, 0.f, 1.f) * Speed;
}

} // namespace arcade
