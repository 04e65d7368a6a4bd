#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/Collector.h"

namespace arcade {

// Keeps a collector at no more than a number of pieces, removing the oldest first every frame.
class CountBasedCollectorModifier : public Component {
public:
    int MaxCount() const { return _maxCount; }
    void SetMaxCount(int value) { _maxCount = value; }

    // Takes the collector on the same object.
    void OnCreate() override;
    void OnUpdate() override;
    void Reflect(Fields& fields) override;

private:
    Ref<Collector> _collector;
    int _maxCount = 30;
};

} // namespace arcade
