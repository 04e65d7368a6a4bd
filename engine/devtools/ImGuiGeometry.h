#pragma once

#include "engine/render/UiVertex.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <imgui.h>
#include <vector>

namespace engine {

// Turns ImGui's draw lists into what the render device takes: plain triangles of UiVertex and clip
// rectangles in drawable pixels.
class ImGuiGeometry {
public:
    // ImGui's clip rectangle (x1, y1, x2, y2 in display units, y down from `displayPos`) as drawable
    // pixels with the origin bottom-left, cut to the drawable; empty when nothing of it is on screen.
    static UiClipRect ClipToPixels(const glm::vec4& clip, glm::vec2 displayPos, glm::vec2 displaySize,
                                   glm::ivec2 drawable);
    // Appends the command's indexed triangles. Every vertex samples the atlas: ImGui's solid shapes use
    // its white texel. `uvScale` maps ImGui's texture coordinates into the padded atlas.
    static void AppendTriangles(const ImDrawList& list, const ImDrawCmd& command, glm::vec2 uvScale,
                                std::vector<UiVertex>& out);
    static glm::vec4 ToColor(ImU32 packed);
};

} // namespace engine
