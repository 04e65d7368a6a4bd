/*
 * Works out what the canvas groups around an object make of it, walking from the object itself up
 * through its parents on each call, with nothing cached, so a changed group or parent counts at
 * the next query. A disabled group is passed over.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace engine {

ENGINE_COMPONENT(CanvasGroup);

float CanvasGroup::AlphaAt(const SceneObject& object) {
    float alpha = 1.f;
    // Each enabled group counts, even several on one object: 0.5 here under 0.5 on a parent gives
    // 0.25.
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>())
            if (group->Enabled())
                alpha *= group->alpha_;
    return alpha;
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>())
            if (group->Enabled() && !group->Interactable)
                return false;
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent())
        for (CanvasGroup* group : o->GetComponents<CanvasGroup>())
            if (group->Enabled() && !group->BlocksRaycasts)
                return false;
    return true;
}

void CanvasGroup::Reflect(Fields& f) {
    f("Alpha", alpha_).Alias("alpha");
    f("Interactable", Interactable).Alias("interactable");
    f("BlocksRaycasts", BlocksRaycasts).Alias("blocksRaycasts");
}

} // namespace engine
