#pragma once

#include "engine/core/Component.h"

namespace engine {

// Settings for a whole subtree of the interface: its alpha multiplies every graphic below it (nested
// groups multiply), and it can take the subtree out of ray casts or make its widgets non-interactable.
class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    bool Interactable = true;
    bool BlocksRaycasts = true;

    // The product of the enabled groups' alphas from this object up; 1 with none.
    static float AlphaAt(const SceneObject& object);
    // False when an enabled group from this object up is not interactable or does not block ray casts.
    static bool InteractableAt(const SceneObject& object);
    static bool BlocksRaycastsAt(const SceneObject& object);

    void Reflect(Fields& f) override;

private:
    float alpha_ = 1.f;
};

} // namespace engine
