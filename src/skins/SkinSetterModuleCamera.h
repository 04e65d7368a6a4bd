/*
 * Holds the one tag that picks a camera's clear colour; the base template finds the camera and
 * follows skin events.
 */
#pragma once

#include "engine/render/Camera.h"
#include "src/skins/SkinSetterModule.h"

namespace arcade {

// A camera's background (clear) colour.
class SkinSetterModuleCamera : public SkinSetterModule<Camera> {
public:
    const SkinTag& BackgroundColorType() const { return backgroundColorType; }
    // Writing a NotSet tag stops later repaints but leaves the last colour showing.
    void SetBackgroundColorType(const SkinTag& value) { StoreTag(backgroundColorType, value); }

    void SetSkinInternal(const Skin& skin) override;

protected:
    void ReflectTags(Fields& f) override {
        f("BackgroundColorType", backgroundColorType).Alias("backgroundColorType");
    }

private:
    SkinTag backgroundColorType = SkinTag::NotSetColor;
};

} // namespace arcade
