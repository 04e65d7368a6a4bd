#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/Collector.h"

namespace arcade {

// Removes, oldest first, the collected pieces that lie farther than Distance from the reference target.
class DistanceBasedCollectorModifier : public Component {
public:
    static constexpr float _MAX_REASONABLE_DISTANCE = 10000.f;

    float Distance() const { return _distance; }
    // Clamped to [0, _MAX_REASONABLE_DISTANCE].
    void SetDistance(float value);

    // Takes the collector on the same object.
    void OnCreate() override;
    // Stops at the first piece that is near enough; pieces destroyed elsewhere are dropped on the way.
    void OnUpdate() override;
    void Reflect(Fields& fields) override;

private:
    float _distance = 40.f;
    Ref<Collector> _collector;
};

} // namespace arcade
