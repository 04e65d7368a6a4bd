#include "src/widgets/ZelTabBar.h"

namespace arcade {

ENGINE_COMPONENT(ZelTabBar);

} // namespace arcade
