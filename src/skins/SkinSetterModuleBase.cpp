/*
 * Gives modules their access to the owning setter, and makes the steps a module must override
 * throw until it does.
 */
#include "src/skins/SkinSetterModuleBase.h"

#include "engine/core/Errors.h"
#include "src/skins/SkinSetter.h"

namespace arcade {

void SkinSetterModuleBase::StartModule() {
    throw NotImplementedError("A skin setter module must say how it starts.");
}

void SkinSetterModuleBase::Dispose() {
    throw NotImplementedError("A skin setter module must say how it stops.");
}

bool SkinSetterModuleBase::ValidateSet(const SkinTag&) const {
    throw NotImplementedError("A skin setter module must say which tags it applies.");
}

// Needs Initialize to have run, since the pointer is followed unchecked.
SceneObject& SkinSetterModuleBase::OwnerObject() const {
    return skinSetter->Owner();
}

bool SkinSetterModuleBase::OwnerIsActive() const {
    return skinSetter && skinSetter->IsActive();
}

// Event handlers hold this reference and test it before they touch the module.
Ref<Component> SkinSetterModuleBase::OwnerRef() const {
    return Ref<Component>(static_cast<Component*>(skinSetter));
}

} // namespace arcade
