#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Exponential-squared distance fog for the whole scene while this component is enabled on an active
// object (the first one in hierarchy order counts). Without one, the render system's environment
// decides.
class Fog : public Component {
public:
    Color FogColor{0.75f, 0.85f, 0.95f, 1.f};
    float Density = 0.02f;

    static Fog* main();

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;
};

} // namespace engine
