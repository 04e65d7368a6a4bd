/*
 * Reaches the owner for the transform and name, and passes changes of the enabled flag on to the
 * World.
 */
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

const std::string& Component::Name() const { return owner_->Name(); }

std::string Component::DescribeForLog() const {
    return TypeName() + (owner_ ? " on '" + owner_->Name() + "'" : std::string());
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled || creationFailed_)
        return;
    enabled_ = enabled;
    // Before OnCreate, or on a detached object, only the flag changes and no handler is involved.
    if (created_ && owner_ && owner_->GetScene())
        owner_->GetScene()->GetWorld().RefreshEnabled(*this);
}

} // namespace engine
