/*
 * Turns a rectangle into coloured triangles, with a shade chosen from the sprite's shape. A
 * partial radial fill becomes a fan around the centre; everything else is a single quad, shortened
 * along one axis for a partial linear fill. Fills cut the geometry while the uv still refers to
 * the whole rectangle, so a half-filled circle is a cut circle, not a squeezed one.
 */
#include "engine/ui/UiImage.h"

#include "engine/core/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

// The variable exists for its initialiser, which registers the type during static initialisation.
[[maybe_unused]] static const bool registeredImage = TypeRegistry::Register<UiImage>("Image");

void UiImage::SetFillAmount(float amount) {
    fillAmount_ = std::clamp(amount, 0.f, 1.f);
}

void UiImage::Populate(UiMesh& mesh, const GraphicDrawContext& context) const {
    const Rect rect = GetRectTransform().GetRect();
    // Also keeps the division by the rectangle's size in the vertex helper below away from zero.
    if (rect.width <= 0.f || rect.height <= 0.f)
        return;
    // Clamped again because Reflect binds the field directly, past SetFillAmount.
    const float amount = Type == ImageType::Filled ? std::clamp(fillAmount_, 0.f, 1.f) : 1.f;
    if (amount <= 0.f)
        return;
    UiShade shade = UiShade::Solid;
    if (SpriteAsset && SpriteAsset->Shape == SpriteShape::Circle)
        shade = UiShade::Disc;
    else if (SpriteAsset && SpriteAsset->Shape == SpriteShape::SoftCircle)
        shade = UiShade::SoftDisc;
    const glm::vec4 color = DrawColor(color_, context.alpha).ToVec4();
    // A vertex at a local point; uv runs -1..1 across the whole rectangle, so a fill cuts the shape.
    auto vertex = [&](glm::vec2 p) {
        const glm::vec2 uv = (p - rect.Min()) / rect.Size() * 2.f - 1.f;
        return UiVertex{glm::vec3(context.localToWorld * glm::vec4(p, 0.f, 1.f)), uv, color,
                        static_cast<float>(shade)};
    };

    if (Type == ImageType::Filled && Method == FillMethod::Radial360 && amount < 1.f) {
        // A fan from the centre, clockwise from the top, with the corners it passes as extra points.
        const glm::vec2 c = rect.Center();
        const glm::vec2 half = rect.Size() * 0.5f;
        // Turn 0 points up and 0.25 points right. The ray is stretched to the nearer of the sides
        // it can meet, which lands it on the outline; 1e30 rules out a side it runs parallel to.
        auto onEdge = [&](float turn) {
            const float a = turn * 6.2831853f;
            const glm::vec2 d(std::sin(a), std::cos(a));
            const float t = std::min(std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f,
                                     std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f);
            return c + d * t;
        };
        std::vector<float> turns{0.f};
        // The turn from the top to the top right corner, 0.125 for a square. The list below stays
        // in ascending order: a square filled to 0.5 gets turns 0, 0.125, 0.375 and 0.5, so three
        // triangles. Without the corner points, a triangle would slice the corner off.
        const float cornerTurn = std::atan2(half.x, half.y) / 6.2831853f;
        for (float corner : {cornerTurn, 0.5f - cornerTurn, 0.5f + cornerTurn, 1.f - cornerTurn})
            if (corner < amount)
                turns.push_back(corner);
        turns.push_back(amount);
        // Negated turns still hit the corners, since the rectangle is symmetric about its vertical
        // axis.
        if (FillOrigin == 1) // counter-clockwise instead
            for (float& t : turns)
                t = -t;
        for (size_t i = 0; i + 1 < turns.size(); ++i)
            mesh.AddTriangle(vertex(c), vertex(onEdge(turns[i])), vertex(onEdge(turns[i + 1])));
        return;
    }

    glm::vec2 lo = rect.Min(), hi = rect.Max();
    if (Type == ImageType::Filled && amount < 1.f) {
        const int axis = Method == FillMethod::Vertical ? 1 : 0;
        // For x from 0 to 200 at amount 0.25, origin 0 keeps 0 to 50 and any other origin keeps
        // 150 to 200.
        if (FillOrigin == 0)
            hi[axis] = lo[axis] + (hi[axis] - lo[axis]) * amount;
        else
            lo[axis] = hi[axis] - (hi[axis] - lo[axis]) * amount;
    }
    mesh.AddQuad(vertex(lo), vertex({lo.x, hi.y}), vertex(hi), vertex({hi.x, lo.y}));
}

void UiImage::Reflect(Fields& f) {
    Graphic::Reflect(f);
    f("Sprite", SpriteAsset).Alias("sprite");
    f("ImageType", Type).Alias("imageType"); // "type" names the component in content
    f("FillMethod", Method).Alias("fillMethod");
    f("FillOrigin", FillOrigin).Alias("fillOrigin");
    f("FillAmount", fillAmount_).Alias("fillAmount");
}

} // namespace engine
