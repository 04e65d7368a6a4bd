/*
 * Lengthens the generated content until its end is at least the set distance from the reference
 * target. On each update the target is looked up anew, then the manager is asked for one piece at
 * a time and its end point is read again. The loop can finish only because pieces move that end.
 */
#include "src/generation/EndlessGenerationManagerModifier.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/IReferenceTarget.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace arcade {

ENGINE_COMPONENT(EndlessGenerationManagerModifier);

namespace {
// Less than this between two ends, and a piece is taken as not advancing.
constexpr float kLeastAdvance = 1e-3f;
} // namespace

void EndlessGenerationManagerModifier::SetDistance(float value) {
    _distance = std::clamp(value, 0.f, _MAX_REASONABLE_DISTANCE);
}

void EndlessGenerationManagerModifier::OnCreate() {
    GenerationManagerModifier::OnCreate();
    SetDistance(_distance);
}

void EndlessGenerationManagerModifier::OnUpdate() {
    const Ref<Transform> target = IReferenceTarget::Find();
    if (!target || !generationManager)
        return;
    IGenerationManager& manager = *generationManager;
    // Kept as a copy, because after the next piece the end point may be a different object's
    // transform.
    glm::vec3 end = manager.EndPoint().Position();
    // With a distance of 100, an end 70 away and pieces 20 long leading straight on, two pieces
    // are made: 90 is still too near, 110 ends the loop.
    while (glm::distance(end, target->Position()) < _distance) {
        manager.Generate();
        const glm::vec3 next = manager.EndPoint().Position();
        if (glm::distance(next, end) < kLeastAdvance) {
            const Ref<Collector> collector = manager.BaseCollector();
            const Ref<SceneObject> last = collector ? collector->LastCollectedEntity() : Ref<SceneObject>();
            const std::string name = last ? last->Name() : std::string("(none)");
            if (warnedTemplates.insert(name).second)
                Log::Warning("The piece " + name +
                                 " does not move the end point; endless generation stops "
                                 "for this frame.",
                             this);
            return;
        }
        end = next;
    }
}

void EndlessGenerationManagerModifier::Reflect(Fields& fields) {
    fields("Distance", _distance).Alias("_distance");
}

} // namespace arcade
