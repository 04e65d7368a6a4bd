/*
 * Works out what an object asks of a layout, reading its components anew on each call and keeping
 * no result. The enabled ILayoutElement components are first reduced to the largest size per axis,
 * then the first enabled LayoutElement replaces the axes it sets. The preferred size is last
 * raised to the minimum, so it cannot fall below it.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine {

ENGINE_COMPONENT(LayoutElement);

namespace {
const LayoutElement* ElementOf(const SceneObject& object) {
    for (LayoutElement* e : object.GetComponents<LayoutElement>())
        if (e->Enabled())
            return e;
    return nullptr;
}

// Starts from zero, so a negative size never wins. An element that is not a Component has no
// enabled state and is counted.
template <class F> glm::vec2 Largest(const SceneObject& object, F&& read) {
    glm::vec2 size(0.f);
    for (ILayoutElement* e : object.GetComponents<ILayoutElement>())
        if (auto* c = dynamic_cast<Component*>(e); !c || c->Enabled())
            size = glm::max(size, read(*e));
    return size;
}

// Zero counts as set: computed (80, 20) with set (-1, 0) gives (80, 0).
glm::vec2 Override(glm::vec2 computed, glm::vec2 set) {
    return {set.x >= 0.f ? set.x : computed.x, set.y >= 0.f ? set.y : computed.y};
}
} // namespace

glm::vec2 LayoutElement::MinSizeOf(const SceneObject& object) {
    const glm::vec2 computed = Largest(object, [](const ILayoutElement& e) { return e.MinSize(); });
    const LayoutElement* element = ElementOf(object);
    return element ? Override(computed, element->MinimumSize) : computed;
}

glm::vec2 LayoutElement::PreferredSizeOf(const SceneObject& object) {
    glm::vec2 computed = Largest(object, [](const ILayoutElement& e) { return e.PreferredSize(); });
    const LayoutElement* element = ElementOf(object);
    if (element)
        computed = Override(computed, element->Preferred);
    // An override may lie below the minimum: preferred 50 with minimum 80 gives 80.
    return glm::max(computed, MinSizeOf(object));
}

glm::vec2 LayoutElement::FlexibleSizeOf(const SceneObject& object) {
    const LayoutElement* element = ElementOf(object);
    // Other elements have no say here, and the default of -1 becomes 0, no share.
    return element ? glm::max(element->Flexible, glm::vec2(0.f)) : glm::vec2(0.f);
}

bool LayoutElement::Ignores(const SceneObject& object) {
    const LayoutElement* element = ElementOf(object);
    return element && element->IgnoreLayout;
}

void LayoutElement::Reflect(Fields& f) {
    f("IgnoreLayout", IgnoreLayout).Alias("ignoreLayout");
    f("MinSize", MinimumSize).Alias("minSize");
    f("PreferredSize", Preferred).Alias("preferredSize");
    f("FlexibleSize", Flexible).Alias("flexibleSize");
}

} // namespace engine
