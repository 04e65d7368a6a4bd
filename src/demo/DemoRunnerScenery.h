#pragma once

#include "engine/core/Component.h"
#include "src/Namespace.h"

namespace volley {

// Scatters a track piece's scenery when the piece is made: runs every TemplateBoundedFieldInstantiator
// on its object and below it.
class DemoRunnerScenery : public Component {
public:
    void OnCreate() override;
};

} // namespace volley
