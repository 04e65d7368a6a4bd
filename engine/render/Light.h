#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// A directional light shining along its transform's +z, plus the scene's ambient light. The first
// enabled Light in hierarchy order lights the scene; without one the render system's environment
// ambient applies and nothing is lit directly.
class Light : public Component {
public:
    Color LightColor{1.f, 0.97f, 0.9f, 1.f};
    float Intensity = 1.f;
    Color Ambient{0.62f, 0.66f, 0.75f, 1.f};
    // Blob shadows lie on this height, straight under the renderers that cast them.
    float ShadowPlaneHeight = 0.f;
    float ShadowStrength = 0.35f;

    static Light* main();

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;
};

} // namespace engine
