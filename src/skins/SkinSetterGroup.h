#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/skins/SkinSetter.h"

#include <vector>

namespace arcade {

// Setters of an object and its descendants acted on together by a user-interface control.
class SkinSetterGroup : public Component {
public:
    // Every setter on this object and below, inactive ones included.
    void Initialize();
    virtual void Toggle() = 0;
    const std::vector<Ref<SkinSetter>>& TargetsSkinSetters() const { return targetsSkinSetters; }

    void Reflect(Fields& f) override;

protected:
    std::vector<Ref<SkinSetter>> targetsSkinSetters;
};

} // namespace arcade
