#pragma once

#include "engine/render/Gradient.h"
#include "src/skins/SkinTag.h"

namespace arcade {

// The gradient is held by value: a skin owns its gradients, and a blended skin needs new ones anyway.
struct SkinGradient {
    SkinTag Tag;
    Gradient Value;

    SkinGradient() = default;
    SkinGradient(SkinTag tag, Gradient gradient) : Tag(std::move(tag)), Value(std::move(gradient)) {}

    void Reflect(Fields& f);
};

} // namespace arcade
