/*
 * Holds just the component macro; the layout behaviour comes from LayoutGroup.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine {

ENGINE_COMPONENT(HorizontalLayoutGroup);

} // namespace engine
