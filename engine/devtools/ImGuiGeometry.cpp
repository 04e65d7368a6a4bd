/*
 * Converts ImGui's clip rectangles, packed colours and indexed triangles into the forms the render
 * device takes. The functions keep no state; input that is out of range yields an empty rectangle
 * or skipped triangles rather than a read outside the buffers.
 */
#include "engine/devtools/ImGuiGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

UiClipRect ImGuiGeometry::ClipToPixels(const glm::vec4& clip, glm::vec2 displayPos, glm::vec2 displaySize,
                                       glm::ivec2 drawable) {
    if (displaySize.x <= 0.f || displaySize.y <= 0.f || drawable.x <= 0 || drawable.y <= 0)
        return {};
    const glm::vec2 scale = glm::vec2(drawable) / displaySize;
    const auto toPixels = [&](float v, float origin, float s, int limit) {
        const float p = (v - origin) * s;
        // A NaN would pass through the clamp and make the cast to int undefined, so it becomes 0
        // here; positive infinity becomes the limit.
        if (!std::isfinite(p))
            return p > 0.f ? limit : 0;
        return static_cast<int>(std::clamp(std::round(p), 0.f, static_cast<float>(limit)));
    };
    const int left = toPixels(clip.x, displayPos.x, scale.x, drawable.x);
    const int top = toPixels(clip.y, displayPos.y, scale.y, drawable.y);
    const int right = toPixels(clip.z, displayPos.x, scale.x, drawable.x);
    const int bottom = toPixels(clip.w, displayPos.y, scale.y, drawable.y);
    if (right <= left || bottom <= top)
        return {};
    // Flips y: with a drawable 1000 high, top 100 and bottom 300 give an origin of 700 and a
    // height of 200.
    return {left, drawable.y - bottom, right - left, bottom - top};
}

glm::vec4 ImGuiGeometry::ToColor(ImU32 packed) {
    const auto channel = [&](int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.f; };
    return {channel(IM_COL32_R_SHIFT), channel(IM_COL32_G_SHIFT), channel(IM_COL32_B_SHIFT),
            channel(IM_COL32_A_SHIFT)};
}

void ImGuiGeometry::AppendTriangles(const ImDrawList& list, const ImDrawCmd& command, glm::vec2 uvScale,
                                    std::vector<UiVertex>& out) {
    const size_t indexCount = static_cast<size_t>(list.IdxBuffer.Size);
    const size_t vertexCount = static_cast<size_t>(list.VtxBuffer.Size);
    // IdxOffset is checked first, so the unsigned subtraction after it cannot wrap.
    if (command.IdxOffset > indexCount || command.ElemCount > indexCount - command.IdxOffset ||
        command.VtxOffset > vertexCount)
        return;
    const ImDrawIdx* indices = list.IdxBuffer.Data + command.IdxOffset;
    const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
    // Indices count from the command's VtxOffset, so they are checked against the vertices left
    // after it, not the whole buffer.
    const size_t available = vertexCount - command.VtxOffset;
    // Whole triangles only, so one bad index cannot shift every later triangle.
    const size_t triangles = command.ElemCount / 3;
    out.reserve(out.size() + triangles * 3);
    for (size_t t = 0; t < triangles; ++t) {
        const ImDrawIdx a = indices[t * 3], b = indices[t * 3 + 1], c = indices[t * 3 + 2];
        if (a >= available || b >= available || c >= available)
            continue;
        for (const ImDrawIdx i : {a, b, c}) {
            const ImDrawVert& v = vertices[i];
            UiVertex& u = out.emplace_back();
            u.position = {v.pos.x, v.pos.y, 0.f};
            u.uv = {v.uv.x * uvScale.x, v.uv.y * uvScale.y};
            u.color = ToColor(v.col);
            // Glyph shading goes on solid shapes too, since text and shapes both sample the atlas.
            u.shade = static_cast<float>(UiShade::Glyph);
        }
    }
}

} // namespace engine
