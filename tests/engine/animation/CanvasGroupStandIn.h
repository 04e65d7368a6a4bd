#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine::animationtest {

// Stands in for the user interface's group alpha under its registered name: the animator only knows
// it by type name and field.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    Color tint = Color::White();
    int count = 0; // not animatable
    void Reflect(Fields& f) override {
        f("Alpha", alpha);
        f("Tint", tint);
        f("Count", count);
    }
};

} // namespace engine::animationtest
