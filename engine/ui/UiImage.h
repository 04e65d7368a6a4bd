#pragma once

#include "engine/core/EnumNames.h"
#include "engine/ui/Graphic.h"

#include <memory>

namespace engine {

class Sprite;

enum class ImageType { Simple, Filled };
ENGINE_ENUM_NAMES(ImageType, "Simple", "Filled");
enum class FillMethod { Horizontal, Vertical, Radial360 };
ENGINE_ENUM_NAMES(FillMethod, "Horizontal", "Vertical", "Radial360");

// A coloured rectangle, or the sprite's shape (rectangle, circle, soft circle) stretched over the
// rectangle. Filled, it shows the fill amount of it: from the left or bottom (origin 0) or the right or
// top (origin 1), or clockwise from the top for the radial fill.
//
// Registered for content as "Image"; the C++ name keeps clear of the render module's Image (a frame's
// pixels).
class UiImage : public Graphic {
public:
    std::shared_ptr<Sprite> SpriteAsset;
    ImageType Type = ImageType::Simple;
    FillMethod Method = FillMethod::Horizontal;
    int FillOrigin = 0;

    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);

    void Populate(UiMesh& mesh, const GraphicDrawContext& context) const override;
    void Reflect(Fields& f) override;

private:
    float fillAmount_ = 1.f;
};

} // namespace engine
