#pragma once

#include "engine/core/WorldSystem.h"

#include <algorithm>
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

// Something drawn above the interface that keeps the presses starting on it for itself.
class PointerBlocker {
public:
    virtual ~PointerBlocker() = default;
    // `screenPoint` in pixels from the bottom-left, like every pointer position.
    virtual bool BlocksPointerAt(glm::vec2 screenPoint) const = 0;
};

// The World's pointer blockers (developer tools over the game): the interface's event system does not
// start a press where one of them blocks. Presses already under way carry on wherever they move.
class PointerBlockers final : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::PointerBlockers;

    void Add(PointerBlocker& blocker) {
        if (std::find(blockers_.begin(), blockers_.end(), &blocker) == blockers_.end())
            blockers_.push_back(&blocker);
    }
    void Remove(PointerBlocker& blocker) { std::erase(blockers_, &blocker); }
    bool BlocksAt(glm::vec2 screenPoint) const {
        return std::any_of(blockers_.begin(), blockers_.end(),
                           [&](const PointerBlocker* b) { return b->BlocksPointerAt(screenPoint); });
    }

private:
    std::vector<PointerBlocker*> blockers_;
};

} // namespace engine
