/*
 * Fills the object with scenery once, at creation, by instantiating each field found in its
 * hierarchy, with no outside call needed.
 */
#include "src/demo/DemoRunnerScenery.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "src/Namespace.h"
#include "src/generation/TemplateBoundedFieldInstantiator.h"

namespace volley {

ENGINE_COMPONENT(DemoRunnerScenery);

void DemoRunnerScenery::OnCreate() {
    for (auto* field : Owner().GetComponentsInChildren<TemplateBoundedFieldInstantiator>(true))
        field->Instantiate();
}

} // namespace volley
