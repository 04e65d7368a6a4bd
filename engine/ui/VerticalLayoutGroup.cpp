/*
 * Applies the component macro to VerticalLayoutGroup and defines no behaviour here.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

VOLLEY_COMPONENT(VerticalLayoutGroup);

} // namespace engine
