#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/LevelSelector.h"
#include "src/generation/SelectorAdapter.h"

namespace arcade {

// The level selector as content: each Initialize replaces the selector with a fresh, freshly seeded one.
class LevelSelectorAdapter : public SelectorAdapter<LevelSelector, LevelProvider, SceneObject, SceneObject> {
public:
    void Initialize(LevelProvider& provider) override;
    Ref<SceneObject> Select(int level) { return Selector.Select(level); }
    using SelectorAdapter::Select;
};

} // namespace arcade
