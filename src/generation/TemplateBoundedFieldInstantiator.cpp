/*
 * Scatters copies of a template through a box placed at the owner's position. The box is stored as
 * centre and size and turned into corners by GetBounds, which Instantiate uses as the limits of
 * its random draws.
 */
#include "src/generation/TemplateBoundedFieldInstantiator.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(TemplateBoundedFieldInstantiator);

void TemplateBoundedFieldInstantiator::Box::Reflect(Fields& fields) {
    fields("Center", center).Alias("center");
    fields("Size", size).Alias("size");
}

void TemplateBoundedFieldInstantiator::SetBounds(const Bounds& value) {
    bounds.center = value.Center();
    bounds.size = value.Size();
}

Bounds TemplateBoundedFieldInstantiator::GetBounds() const {
    // Half the size goes to each side of the centre: the default size of 50 around 0 gives -25 to
    // 25.
    return Bounds{bounds.center - bounds.size * 0.5f, bounds.center + bounds.size * 0.5f};
}

void TemplateBoundedFieldInstantiator::Instantiate() {
    const auto& children = Owner().Children();
    // Clears all the owner's children. Counting down keeps the remaining indices valid even if a
    // destroyed child leaves the list at once.
    for (size_t i = children.size(); i-- > 0;)
        Destroy(children[i].get());
    const SceneObject& original = *_template;
    const Bounds box = GetBounds();
    const glm::vec3 origin = GetTransform().Position();
    for (int i = 0; i < quantity; ++i) {
        // Separate statements fix the order of the draws, which C++ leaves open among constructor
        // arguments.
        const float x = Random::Range(box.min.x, box.max.x);
        const float y = Random::Range(box.min.y, box.max.y);
        const float z = Random::Range(box.min.z, box.max.z);
        ::engine::Instantiate(original, origin + glm::vec3(x, y, z), glm::quat(1.f, 0.f, 0.f, 0.f), &Owner());
    }
}

void TemplateBoundedFieldInstantiator::Reflect(Fields& fields) {
    fields("Template", _template).Alias("template");
    fields("Bounds", bounds).Alias("bounds");
    fields("Quantity", quantity).Alias("quantity");
}

} // namespace arcade
