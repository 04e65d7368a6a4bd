/*
 * Applies the component macro to HorizontalLayoutGroup; no layout logic is defined here.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine {

VOLLEY_COMPONENT(HorizontalLayoutGroup);

} // namespace engine
