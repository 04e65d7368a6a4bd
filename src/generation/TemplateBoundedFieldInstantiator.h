#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"

#include <glm/vec3.hpp>

namespace arcade {

// Fills a box around itself with copies of one template, each at a random point of the box.
class TemplateBoundedFieldInstantiator : public Component {
public:
    // The box, relative to this object's world position, as content writes it.
    struct Box {
        glm::vec3 center{0.f};
        glm::vec3 size{50.f};
        void Reflect(Fields& fields);
    };

    // Destroys the children made before (last first), then makes `quantity` copies as children, with
    // each coordinate drawn between the box's bounds, both included, and no rotation.
    void Instantiate();

    void SetTemplate(Ref<SceneObject> value) { _template = std::move(value); }
    void SetBounds(const Bounds& value);
    Bounds GetBounds() const;
    void SetQuantity(int value) { quantity = value; }

    void Reflect(Fields& fields) override;

private:
    Ref<SceneObject> _template;
    Box bounds;
    int quantity = 10000;
};

} // namespace arcade
