/*
 * Translates between layer names and mask bits using the settings' layer table. GetMask lets the
 * error for an unknown name through, while NameToLayer turns it into -1.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace engine {

LayerMask LayerMask::DefaultRaycastLayers() {
    // Before any World exists the built-in table applies, where "Ignore Raycast" is layer 2.
    World* world = World::CurrentOrNull();
    const int ignored = world ? Settings::Of(*world).IndexOf("Ignore Raycast") : 2;
    return Everything().Without(ignored);
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string> layerNames) {
    // Starts empty, so an empty list gives a mask that matches no layer.
    LayerMask mask;
    for (const std::string& name : layerNames)
        mask = mask.With(Settings::LayerIndex(name));
    return mask;
}

int LayerMask::NameToLayer(const std::string& name) {
    try {
        return Settings::LayerIndex(name);
    } catch (const MissingKeyError&) {
        // Test for this before calling With or Without, which shift by the index; Contains accepts
        // it and returns false.
        return -1;
    }
}

std::string LayerMask::LayerToName(int layer) {
    return Settings::LayerName(layer);
}

void LayerMask::Reflect(Fields& f) {
    f("Value", value).Alias("value");
}

} // namespace engine
