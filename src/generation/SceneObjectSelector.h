#pragma once

#include "engine/core/SceneObject.h"
#include "src/Namespace.h"
#include "src/generation/Selector.h"

namespace volley {

class SceneObjectProvider;

// The selector of a provider of scene-object templates.
class SceneObjectSelector : public Selector<SceneObjectProvider, SceneObject, SceneObject> {};

} // namespace volley
