#include "src/widgets/ZelTabBar.h"

namespace volley {

VOLLEY_COMPONENT(ZelTabBar);

} // namespace volley
