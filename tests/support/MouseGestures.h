#pragma once

#include "engine/platform/TestWorld.h"

#include <glm/vec2.hpp>

namespace volleytest {

// A finger played with the mouse on a test world, one frame per step.
struct MouseGestures {
    engine::TestWorld& world;

    void Press(glm::vec2 at) {
        world.Input().SetMousePosition(at);
        world.Input().SetMouseButton(0, true);
        world.Step(1);
    }
    // Moves the held mouse by `by` in `frames` equal steps, one frame each.
    void Drag(glm::vec2 from, glm::vec2 by, int frames) {
        for (int i = 1; i <= frames; ++i) {
            world.Input().SetMousePosition(from + by * (float(i) / float(frames)));
            world.Step(1);
        }
    }
    // Lifts the mouse where the next frame has it.
    void Release() {
        world.Input().SetMouseButton(0, false);
        world.Step(1);
    }
    // A press, a drag, `hold` still frames and a lift.
    void Swipe(glm::vec2 from, glm::vec2 by, int frames, int hold = 0) {
        Press(from);
        Drag(from, by, frames);
        world.Step(hold);
        Release();
    }
    // A drag whose lift comes with its last step, as a flicking finger's does.
    void Flick(glm::vec2 from, glm::vec2 by, int frames) {
        Press(from);
        Drag(from, by * (float(frames - 1) / float(frames)), frames - 1);
        world.Input().SetMousePosition(from + by);
        Release();
    }
};

} // namespace volleytest
