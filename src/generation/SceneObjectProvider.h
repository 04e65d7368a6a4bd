#pragma once

#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/Provider.h"
#include "src/generation/SceneObjectSelector.h"

namespace arcade {

// A provider of scene-object templates, whose choice is made by a SceneObjectSelector.
class SceneObjectProvider : public Provider<SceneObjectProvider, SceneObjectSelector, SceneObject> {};

} // namespace arcade
