/*
 * Registers the component and exposes its text pop-up controller as one field with an alias.
 */
#include "src/screens/PopUpManager.h"

#include "engine/core/Fields.h"
#include "src/screens/TextPopUp.h"

namespace volley {

ENGINE_COMPONENT(PopUpManager);

void PopUpManager::Reflect(Fields& f) {
    f("TextPopUpController", textPopUpController).Alias("textPopUpController");
}

} // namespace volley
