#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "src/ArcadeNamespace.h"

#include <cstdint>
#include <glm/vec2.hpp>

namespace arcade {

class InputManager;
class MoverController;

// A forward runner steered by sliding the finger: while a level is played it runs the character along
// world z, and every finger movement shifts it sideways along world x.
class MoverSlideInput : public Component {
public:
    // World units of sideways movement per inch of finger travel, before Sensitivity.
    static constexpr float kUnitsPerInch = 5.f;

    float Speed = 1.f;
    float Sensitivity = 1.f;

    // The finger's movement since the last frame, in inches; only x steers.
    void OnInputMove(glm::vec2 delta);

    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;
    void OnPhysicsStep() override;
    void Reflect(Fields& f) override;

private:
    void Subscribe();

    Ref<MoverController> moverController;
    Ref<InputManager> subscribedTo;
    Subscription inputMoveSubscription;
};

} // namespace arcade
