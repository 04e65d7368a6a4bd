#include "src/screens/GestureLesson.h"

#include <glm/geometric.hpp>

namespace volley {

void GestureLesson::Press() {
    held = true;
    travel = glm::vec2(0.f);
    if (step == Step::Hold)
        step = Step::Drag;
}

void GestureLesson::Move(glm::vec2 delta) {
    if (!held)
        return;
    travel += delta;
    // How far the finger got from where it landed: a wiggle on the spot is no drag.
    if (step == Step::Drag && glm::length(travel) >= dragInches)
        step = Step::Release;
}

void GestureLesson::Lift() {
    if (!held)
        return;
    held = false;
    if (step == Step::Release)
        step = Step::Done;
    else if (step == Step::Drag)
        step = Step::Hold;
}

} // namespace volley
