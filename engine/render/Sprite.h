#pragma once

#include "engine/core/Asset.h"
#include "engine/core/EnumNames.h"

#include <glm/vec2.hpp>

namespace engine {

enum class SpriteShape { Rectangle, Circle, SoftCircle };
ENGINE_ENUM_NAMES(SpriteShape, "Rectangle", "Circle", "SoftCircle");

// A flat shape drawn by a SpriteRenderer; made procedurally, so no image files are needed.
class Sprite : public Asset {
public:
    SpriteShape Shape = SpriteShape::Rectangle;
    glm::vec2 Size{1.f, 1.f};   // world units
    glm::vec2 Pivot{0.5f, 0.5f}; // 0..1 across the shape, the point at the transform's position

    void Reflect(Fields& f) override;
};

} // namespace engine
