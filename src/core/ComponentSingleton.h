#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"
#include "src/core/SingletonUtility.h"

namespace arcade {

// The same access as SimpleSingleton, as a separate base with a protected constructor: each closed
// type keeps an instance slot of its own.
template <class T> class ComponentSingleton : public Component {
public:
    static Ref<T> Instance() { return detail::FindSingletonInstance(m_instance); }

    void OnCreate() override {
        if (!m_instance)
            m_instance = Ref<T>(static_cast<T*>(this));
    }

protected:
    ComponentSingleton() { (void)&loadHookRegistered_; }

private:
    static void InitStateOnLoad() { m_instance.Reset(); }

    static inline Ref<T> m_instance;
    static inline const bool loadHookRegistered_ = RegisterLoadHook(&ComponentSingleton::InitStateOnLoad);
};

} // namespace arcade
