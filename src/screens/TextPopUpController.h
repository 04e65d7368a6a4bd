#pragma once

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <glm/vec3.hpp>
#include <string>

namespace engine {
class Fields;
class RectTransform;
} // namespace engine

namespace volley {

class TextPopUp;

// Clones text pop-ups and shows them. A pop-up given a world position goes under its container at
// that position's screen point (through CameraManager's active camera); with no container, or one
// that is gone, it stands free in the world at the position itself. Where no container is named, the
// pop-up panel's Content is; where no template is named, defaultTextPopUpTemplate is; where no
// position is named, the pop-up is not moved (the overloads taking only a template or only a
// container place over the world origin, as noted). Each returns the pop-up it showed.
class TextPopUpController {
public:
    Ref<TextPopUp> defaultTextPopUpTemplate;

    TextPopUp& PopUp(const std::string& text, const Color& color, const glm::vec3& worldPosition,
                     const TextPopUp& popUpTemplate, const Ref<RectTransform>& container);
    // Not moved.
    TextPopUp& PopUp(const std::string& text, const TextPopUp& popUpTemplate,
                     const Ref<RectTransform>& container);
    TextPopUp& PopUp(const std::string& text, const glm::vec3& worldPosition, const TextPopUp& popUpTemplate,
                     const Ref<RectTransform>& container);
    // A raw container pointer is a container, never the worldSpace flag below.
    TextPopUp& PopUp(const std::string& text, const glm::vec3& worldPosition, const TextPopUp& popUpTemplate,
                     RectTransform* container);
    // In the world when `worldSpace`, else on the pop-up panel.
    TextPopUp& PopUp(const std::string& text, const glm::vec3& worldPosition, const TextPopUp& popUpTemplate,
                     bool worldSpace);
    TextPopUp& PopUp(const std::string& text, const Color& color, const glm::vec3& worldPosition,
                     const TextPopUp& popUpTemplate);
    TextPopUp& PopUp(const std::string& text, const glm::vec3& worldPosition, const TextPopUp& popUpTemplate);
    TextPopUp& PopUp(const std::string& text, const Color& color, const glm::vec3& worldPosition,
                     const Ref<RectTransform>& container);
    TextPopUp& PopUp(const std::string& text, const glm::vec3& worldPosition,
                     const Ref<RectTransform>& container);
    TextPopUp& PopUp(const std::string& text, const Color& color, const glm::vec3& worldPosition);
    // Over the world origin.
    TextPopUp& PopUp(const std::string& text, const Color& color, const TextPopUp& popUpTemplate);
    // Not moved.
    TextPopUp& PopUp(const std::string& text, const TextPopUp& popUpTemplate);
    // Over the world origin.
    TextPopUp& PopUp(const std::string& text, const Color& color, const Ref<RectTransform>& container);
    // Over the world origin.
    TextPopUp& PopUp(const std::string& text, const Ref<RectTransform>& container);
    TextPopUp& PopUp(const std::string& text, const glm::vec3& worldPosition);
    // Over the world origin.
    TextPopUp& PopUp(const std::string& text, const Color& color);
    // Over the world origin.
    TextPopUp& PopUp(const std::string& text);

    void Reflect(Fields& f);

private:
    // Under the container as it is, not moved.
    static TextPopUp& CreatePopUp(const TextPopUp& popUpTemplate, const Ref<RectTransform>& container);
    // By the placement rule.
    static TextPopUp& CreatePopUp(const glm::vec3& worldPosition, const TextPopUp& popUpTemplate,
                                  const Ref<RectTransform>& container);
    const TextPopUp& DefaultTemplate() const;
};

} // namespace volley
