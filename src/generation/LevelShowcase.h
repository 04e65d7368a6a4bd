#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "src/ArcadeNamespace.h"

#include <glm/vec3.hpp>

namespace arcade {

// Plays a run of levels without the game around them: builds each level in turn from the level
// generation manager, shows it for a while with the camera over it, then clears it as the next one is
// laid after it. Prints "Level N: <template>" on standard output for each level built.
class LevelShowcase : public Component {
public:
    int FirstLevel = 1;
    int LastLevel = 8;
    // Game seconds each level stays on screen.
    float SecondsPerLevel = 2.f;
    // Moved over each new level, looking at it; may be empty.
    Ref<Transform> Camera;
    glm::vec3 CameraOffset{0.f, 9.f, -14.f};

    void OnFirstFrame() override;
    void Reflect(Fields& fields) override;

private:
    Routine Show();
};

} // namespace arcade
