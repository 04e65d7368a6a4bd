#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace engine {

// Something that knows the size it would like to have in a layout (a label from its text, a layout
// group from its children).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual glm::vec2 MinSize() const { return glm::vec2(0.f); }
    virtual glm::vec2 PreferredSize() const = 0;
};

// Overrides what layout groups and fitters read for its object; a negative value leaves that one to
// the object's other elements.
class LayoutElement : public Component {
public:
    bool IgnoreLayout = false;
    glm::vec2 MinimumSize{-1.f};
    glm::vec2 Preferred{-1.f};
    glm::vec2 Flexible{-1.f};

    // What the object asks of a layout: this element's values where set, else the largest of its
    // other elements' (0 with none).
    static glm::vec2 MinSizeOf(const SceneObject& object);
    static glm::vec2 PreferredSizeOf(const SceneObject& object);
    static glm::vec2 FlexibleSizeOf(const SceneObject& object);
    static bool Ignores(const SceneObject& object);

    void Reflect(Fields& f) override;
};

} // namespace engine
