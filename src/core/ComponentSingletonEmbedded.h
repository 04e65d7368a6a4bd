#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"
#include "src/core/SingletonUtility.h"

namespace arcade {

// A singleton held by a component rather than inherited: the owner makes one in its OnCreate. The
// first owner becomes a scene root that survives scene loads; any later owner destroys its own object.
// Every wrapper of one T reads the same instance, so replacing a wrapper never changes the instance.
template <class T> class ComponentSingletonEmbedded {
public:
    explicit ComponentSingletonEmbedded(T& creator) {
        SingletonUtility::WarningMessage<T>(creator);
        if (!S_Instance_()) {
            s_instance = Ref<T>(&creator);
            SceneObject& owner = creator.Owner();
            owner.SetParent(nullptr, true);
            World::Current().KeepAcrossSceneLoads(owner);
            return;
        }
        if (S_Instance_().Get() != &creator)
            World::Current().Destroy(&creator.Owner());
    }

    static Ref<T> S_Instance_() { return s_instance; }
    // The instance property of the wrapper; "_Instance" would be a reserved identifier in C++.
    Ref<T> Instance() const { return s_instance; }

private:
    static inline Ref<T> s_instance;
};

} // namespace arcade
