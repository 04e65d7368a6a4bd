#pragma once

#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/Selector.h"

namespace arcade {

class SceneObjectProvider;

// The selector of a provider of scene-object templates.
class SceneObjectSelector : public Selector<SceneObjectProvider, SceneObject, SceneObject> {};

} // namespace arcade
