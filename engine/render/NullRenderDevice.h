#pragma once

#include "engine/render/RenderDevice.h"

namespace engine {

// Draws nothing and counts what it was asked to draw.
class NullRenderDevice final : public RenderDevice {
public:
    const char* Name() const override { return "Null"; }
};

} // namespace engine
