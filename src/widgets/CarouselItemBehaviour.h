#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// A carousel item's place on the carousel's path and the events of its selection.
class CarouselItemBehaviour : public Component {
public:
    Event<> OnItemSelected;
    Event<> OnItemUnselected;
    float ParametricPosition = 0.f;
    // The selector's parameter, refreshed every frame the carousel moves.
    float SelectorParametricPosition = 0.f;

    void OnSelected() { OnItemSelected.Invoke(); }
    void OnUnselected() { OnItemUnselected.Invoke(); }

    void Reflect(Fields& f) override;
};

} // namespace arcade
