/*
 * Clones pop-up templates, places them and shows their text. The many PopUp overloads only fill in
 * what the caller left out (the default template, the world origin, the pop-up panel's content)
 * and end in one of three that call CreatePopUp and then Show. With a usable container the world
 * point is projected through the active camera and the pop-up is kept inside the container's
 * rectangle; without one it is placed in the world itself. The order is fixed: Show takes the rise
 * from the position it finds.
 */
#include "src/screens/TextPopUpController.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "src/gameplay/CameraManager.h"
#include "src/screens/PopUpPanel.h"
#include "src/screens/TextPopUp.h"

#include <algorithm>

namespace volley {

namespace {

// Stands in for the position in overloads that take none. With a container it is still projected,
// so the pop-up appears where the camera sees the origin.
const glm::vec3 kWorldOrigin(0.f);

// A container that is going away at the end of this frame would take the pop-up with it.
SceneObject* Usable(const Ref<RectTransform>& container) {
    if (!container || container->IsMarkedForDestruction() || container->Owner().IsMarkedForDestruction())
        return nullptr;
    return &container->Owner();
}

// Moves the pop-up, lifted above its point, so that it starts and rises inside the container's
// rectangle: a point near an edge of the screen must not cut the text. A pop-up wider or taller than
// the container is centred on it along that axis.
void PlaceInside(TextPopUp& popUp, const RectTransform& container) {
    Transform& transform = popUp.GetTransform();
    // The lift is applied before the corners are read, so the box below is the one the text really
    // starts from.
    transform.SetLocalPosition(transform.LocalPosition() + glm::vec3(0.f, popUp.settings.Lift, 0.f));
    const auto* rect = popUp.GetComponent<RectTransform>();
    // Without a rectangle there is no size to fit, so the pop-up is only lifted.
    if (!rect)
        return;
    const auto box = rect->GetWorldCorners();
    const auto area = container.GetWorldCorners();
    // UpDistance is in the container's local units while the corners are in world units, hence the
    // conversion. A downward rise counts as 0.
    const float rise =
        std::max(0.f, container.GetTransform().TransformVector({0.f, popUp.settings.UpDistance, 0.f}).y);
    glm::vec2 low(box[0]), high(box[2]);
    // The box is stretched by the rise so that the end of the movement fits too. With the area's
    // top at 1920, a box top of 1800 and a rise of 140, the top counts as 1940 and the pop-up
    // starts 20 lower.
    high.y += rise;
    const glm::vec2 areaLow(area[0]), areaHigh(area[2]);
    glm::vec2 shift(0.f);
    for (int axis = 0; axis < 2; ++axis) {
        // In an area from 0 to 1000, a box from 900 to 1060 moves by -60. One from 200 to 1400 is
        // too wide to fit and moves by -300, to -100 and 1100, sticking out equally on both sides.
        if (high[axis] - low[axis] > areaHigh[axis] - areaLow[axis])
            shift[axis] = (areaLow[axis] + areaHigh[axis] - low[axis] - high[axis]) * 0.5f;
        else if (low[axis] < areaLow[axis])
            shift[axis] = areaLow[axis] - low[axis];
        else if (high[axis] > areaHigh[axis])
            shift[axis] = areaHigh[axis] - high[axis];
    }
    transform.SetPosition(transform.Position() + glm::vec3(shift, 0.f));
}

} // namespace

void TextPopUpController::Reflect(Fields& f) {
    f("DefaultTextPopUpTemplate", defaultTextPopUpTemplate).Alias("defaultTextPopUpTemplate");
}

// The default template must be set before this is called, as it is dereferenced unchecked. Every
// PopUp overload without a template argument comes through here.
const TextPopUp& TextPopUpController::DefaultTemplate() const {
    return *defaultTextPopUpTemplate;
}

// Sets no position, so the clone gets neither Lift nor the fitting to the container.
TextPopUp& TextPopUpController::CreatePopUp(const TextPopUp& popUpTemplate,
                                            const Ref<RectTransform>& container) {
    return Instantiate(popUpTemplate, Usable(container));
}

TextPopUp& TextPopUpController::CreatePopUp(const glm::vec3& worldPosition, const TextPopUp& popUpTemplate,
                                            const Ref<RectTransform>& container) {
    SceneObject* parent = Usable(container);
    // No container, or one being destroyed, means a pop-up without a parent at the world point,
    // with no Lift and no fitting.
    if (!parent) {
        TextPopUp& popUp = Instantiate(popUpTemplate);
        popUp.GetTransform().SetPosition(worldPosition);
        return popUp;
    }
    // Resolved before cloning, so a scene without an active camera fails without leaving a clone.
    const Camera& camera = *CameraManager::Instance()->ActiveCamera;
    const glm::vec3 screen = camera.WorldToScreenPoint(worldPosition);
    TextPopUp& popUp = Instantiate(popUpTemplate, parent);
    // On an overlay canvas world units are pixels from the bottom-left; the depth is left out.
    popUp.GetTransform().SetPosition({screen.x, screen.y, 0.f});
    // PlaceInside shifts the pop-up from where it stands, so the position has to be set first. The
    // container is not null here, because Usable returned its object.
    PlaceInside(popUp, *container);
    return popUp;
}

// All the coloured overloads end here. The returned pop-up destroys itself when its fade ends, so
// the reference is not for keeping; if the template has no label, Show throws and nothing is
// returned.
TextPopUp& TextPopUpController::PopUp(const std::string& text, const Color& color,
                                      const glm::vec3& worldPosition, const TextPopUp& popUpTemplate,
                                      const Ref<RectTransform>& container) {
    TextPopUp& popUp = CreatePopUp(worldPosition, popUpTemplate, container);
    popUp.Show(text, color);
    return popUp;
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const TextPopUp& popUpTemplate,
                                      const Ref<RectTransform>& container) {
    TextPopUp& popUp = CreatePopUp(popUpTemplate, container);
    popUp.Show(text);
    return popUp;
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const glm::vec3& worldPosition,
                                      const TextPopUp& popUpTemplate, const Ref<RectTransform>& container) {
    TextPopUp& popUp = CreatePopUp(worldPosition, popUpTemplate, container);
    popUp.Show(text);
    return popUp;
}

// Needed beside the Ref overload: a raw RectTransform pointer would otherwise choose the bool
// overload below, since C++ prefers the built-in pointer to bool conversion to one through a
// class. A null pointer gives a pop-up placed in the world.
TextPopUp& TextPopUpController::PopUp(const std::string& text, const glm::vec3& worldPosition,
                                      const TextPopUp& popUpTemplate, RectTransform* container) {
    return PopUp(text, worldPosition, popUpTemplate, Ref<RectTransform>(container));
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const glm::vec3& worldPosition,
                                      const TextPopUp& popUpTemplate, bool worldSpace) {
    // The empty Ref is what selects placement in the world in CreatePopUp.
    return PopUp(text, worldPosition, popUpTemplate,
                 worldSpace ? Ref<RectTransform>() : PopUpPanel::SceneContent());
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const Color& color,
                                      const glm::vec3& worldPosition, const TextPopUp& popUpTemplate) {
    return PopUp(text, color, worldPosition, popUpTemplate, PopUpPanel::SceneContent());
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const glm::vec3& worldPosition,
                                      const TextPopUp& popUpTemplate) {
    return PopUp(text, worldPosition, popUpTemplate, PopUpPanel::SceneContent());
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const Color& color,
                                      const glm::vec3& worldPosition, const Ref<RectTransform>& container) {
    return PopUp(text, color, worldPosition, DefaultTemplate(), container);
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const glm::vec3& worldPosition,
                                      const Ref<RectTransform>& container) {
    return PopUp(text, worldPosition, DefaultTemplate(), container);
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const Color& color,
                                      const glm::vec3& worldPosition) {
    return PopUp(text, color, worldPosition, DefaultTemplate(), PopUpPanel::SceneContent());
}

// The position is the projected world origin, not the template's own, so Lift and the fitting
// apply.
TextPopUp& TextPopUpController::PopUp(const std::string& text, const Color& color,
                                      const TextPopUp& popUpTemplate) {
    return PopUp(text, color, kWorldOrigin, popUpTemplate, PopUpPanel::SceneContent());
}

// Unlike the coloured overload with a template, this one passes no position, so the world origin,
// Lift and the fitting play no part.
TextPopUp& TextPopUpController::PopUp(const std::string& text, const TextPopUp& popUpTemplate) {
    return PopUp(text, popUpTemplate, PopUpPanel::SceneContent());
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const Color& color,
                                      const Ref<RectTransform>& container) {
    return PopUp(text, color, kWorldOrigin, DefaultTemplate(), container);
}

// An empty container is allowed and puts the text at the world origin itself.
TextPopUp& TextPopUpController::PopUp(const std::string& text, const Ref<RectTransform>& container) {
    return PopUp(text, kWorldOrigin, DefaultTemplate(), container);
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const glm::vec3& worldPosition) {
    return PopUp(text, worldPosition, DefaultTemplate(), PopUpPanel::SceneContent());
}

TextPopUp& TextPopUpController::PopUp(const std::string& text, const Color& color) {
    return PopUp(text, color, kWorldOrigin, DefaultTemplate(), PopUpPanel::SceneContent());
}

// Takes the longest chain of defaults: the default template, at the projected world origin, in the
// pop-up panel's content. If that content is empty or being destroyed, the pop-up goes into the
// world instead.
TextPopUp& TextPopUpController::PopUp(const std::string& text) {
    return PopUp(text, kWorldOrigin, DefaultTemplate(), PopUpPanel::SceneContent());
}

} // namespace volley
