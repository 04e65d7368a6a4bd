/*
 * Collects the outlined objects once, then polls the enemy each frame until it is dead and
 * switches them off.
 */
#include "src/gameplay/RimWhileAliveBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "src/gameplay/AIBehaviour.h"

namespace volley {

ENGINE_COMPONENT(RimWhileAliveBehaviour);

void RimWhileAliveBehaviour::Reflect(Fields& f) {
    f("AlsoHide", AlsoHide);
}

void RimWhileAliveBehaviour::OnFirstFrame() {
    enemy = Ref<AIBehaviour>(GetComponent<AIBehaviour>());
    // A renderer without a material is passed over. The renderer's object is kept, because whole
    // objects are switched off later.
    for (MeshRenderer* renderer : Owner().GetComponentsInChildren<MeshRenderer>(true))
        if (const auto material = renderer->sharedMaterial();
            material && material->Shader() == ShaderKind::Outline)
            rims.emplace_back(&renderer->Owner());
}

void RimWhileAliveBehaviour::OnUpdate() {
    if (!enemy || !enemy->IsDead())
        return;
    for (const auto* list : {&rims, &AlsoHide})
        for (const Ref<SceneObject>& part : *list)
            if (part)
                part->SetActive(false);
    // The work is done once, so the polling ends here.
    SetEnabled(false);
}

} // namespace volley
