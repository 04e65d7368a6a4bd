/*
 * Reflects an item's two selection events; its parametric positions are not reflected.
 */
#include "src/widgets/CarouselItemBehaviour.h"

#include "engine/core/Fields.h"

namespace arcade {

ENGINE_COMPONENT(CarouselItemBehaviour);

void CarouselItemBehaviour::Reflect(Fields& f) {
    f("OnItemSelected", OnItemSelected);
    f("OnItemUnselected", OnItemUnselected);
}

} // namespace arcade
