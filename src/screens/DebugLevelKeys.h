#pragma once

#include "engine/core/Component.h"
#include "src/Namespace.h"

namespace volley {

// In a debug build, W wins and L loses the level being played, so the result screens can be reached
// without playing. A release build ignores the keys.
class DebugLevelKeys : public Component {
public:
    static constexpr char WIN_KEY = 'w';
    static constexpr char LOSE_KEY = 'l';

    void OnUpdate() override;
};

} // namespace volley
