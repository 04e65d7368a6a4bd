/*
 * Registers the vertical layout group with the engine as a component.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

ENGINE_COMPONENT(VerticalLayoutGroup);

} // namespace engine
