#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"
#include "src/core/SingletonUtility.h"

namespace arcade {

// Base of a manager the game uses one instance of, reached through T::Instance(). A second component
// of the same type is tolerated: it is neither registered nor destroyed, and Instance() keeps
// returning the first.
template <class T> class SimpleSingleton : public Component {
public:
    SimpleSingleton() { (void)&loadHookRegistered_; }

    // The registered instance, or the first active one found in the loaded scenes; empty when there is
    // none (reading through an empty Ref throws InvalidReferenceError, never a crash).
    static Ref<T> Instance() { return detail::FindSingletonInstance(m_instance); }

    void OnCreate() override {
        if (!m_instance)
            m_instance = Ref<T>(static_cast<T*>(this));
    }

private:
    static void InitStateOnLoad() { m_instance.Reset(); }

    static inline Ref<T> m_instance;
    // Taking its address in the constructor makes every manager type register its reset.
    static inline const bool loadHookRegistered_ = RegisterLoadHook(&SimpleSingleton::InitStateOnLoad);
};

} // namespace arcade
