#pragma once

#include "src/Namespace.h"
#include "src/core/ComponentSingleton.h"
#include "src/screens/TextPopUpController.h"

namespace volley {

// Holds the scene's text pop-up controller, for the effects manager and game code.
//
//     {"type": "PopUpManager", "TextPopUpController": {"DefaultTextPopUpTemplate": {"asset":
//     "prefabs/popups/standard"}}}
class PopUpManager : public ComponentSingleton<PopUpManager> {
public:
    volley::TextPopUpController& TextPopUpController() { return textPopUpController; }

    void Reflect(Fields& f) override;

private:
    volley::TextPopUpController textPopUpController;
};

} // namespace volley
