#pragma once

#include "src/Namespace.h"

#include <glm/vec2.hpp>

namespace volley {

// The three gestures of a volley taught one after another: hold (a touch that loads), drag (the held
// finger moves the ring) and release (lifting the finger after a drag looses the aimed volley). Each
// step advances only when the gesture it shows is really made: a tap is a hold let go without a drag,
// and sends the lesson back to the hold.
class GestureLesson {
public:
    enum class Step { Hold, Drag, Release, Done };

    // Inches the finger must get from where it landed before the drag counts.
    explicit GestureLesson(float dragInches = 0.25f) : dragInches(dragInches) {}

    Step Current() const { return step; }
    bool IsDone() const { return step == Step::Done; }

    // A touch that loads a volley.
    void Press();
    // The held finger moved by this much since the last frame, in inches.
    void Move(glm::vec2 delta);
    // The finger lifted.
    void Lift();

private:
    float dragInches;
    Step step = Step::Hold;
    bool held = false;
    glm::vec2 travel{0.f};
};

} // namespace volley
