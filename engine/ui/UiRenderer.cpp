#include "engine/ui/UiRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <string>

namespace engine {
namespace {

// Matrices apply from right to left: world to camera first, then projection.
glm::mat4 ViewProjection(const Camera& camera) {
    return camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
}

// How many screen pixels one world unit covers at the given point, for rasterising text there.
float PixelsPerWorldUnit(const Camera& camera, const glm::vec3& at, glm::ivec2 screen) {
    const float height = static_cast<float>(screen.y);
    if (camera.Orthographic)
        return height / std::max(2.f * camera.OrthographicSize, 1e-4f);
    const float depth =
        std::max(glm::dot(at - camera.GetTransform().Position(), camera.GetTransform().Forward()), 0.01f);
    return height / (2.f * depth * std::tan(glm::radians(camera.VerticalFieldOfView()) * 0.5f));
}

// The whole pixels a clip in overlay units covers; overlay units are the drawable's pixels.
UiClipRect ToPixels(const Rect& clip) {
    // Rounded outwards so partly covered pixels stay in: x = 10.4 with width 5.2 covers 10 to 16,
    // six pixels.
    const int left = static_cast<int>(std::floor(clip.x));
    const int bottom = static_cast<int>(std::floor(clip.y));
    const int right = static_cast<int>(std::ceil(clip.x + clip.width));
    const int top = static_cast<int>(std::ceil(clip.y + clip.height));
    return {left, bottom, std::max(0, right - left), std::max(0, top - bottom)};
}

Rect Overlap(const Rect& a, const Rect& b) {
    const glm::vec2 lo = glm::max(a.Min(), b.Min());
    // Keeping hi at or above lo gives rectangles that do not meet a zero size instead of a
    // negative one.
    const glm::vec2 hi = glm::max(lo, glm::min(a.Max(), b.Max()));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Whether an overlay graphic's bounds lie wholly outside `visible` (the screen, or the part of it its
// masks leave), so that drawing it can be skipped, for a label with its whole text layout.
bool OutOfSight(const Graphic& graphic, const glm::mat4& localToWorld, const Rect& visible) {
    const Rect local = graphic.DrawBounds();
    // The box starts inside out, so the first corner sets both ends. All four corners are needed
    // because a rotated rectangle can have its extremes at any of them.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec2 corner :
         {local.Min(), local.Max(), glm::vec2(local.x, local.Max().y), glm::vec2(local.Max().x, local.y)}) {
        const glm::vec2 at(localToWorld * glm::vec4(corner, 0.f, 1.f));
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
    // The comparisons are strict, so bounds that just touch the edge are still drawn.
    return hi.x < visible.x || hi.y < visible.y || lo.x > visible.Max().x || lo.y > visible.Max().y;
}

// True only for no rotation at all. A quarter turn keeps the sides parallel to the axes but has a
// z near 0.71, so it is refused.
bool IsAxisAligned(const Transform& t) {
    const glm::quat q = t.Rotation();
    return std::abs(q.x) < 1e-5f && std::abs(q.y) < 1e-5f && std::abs(q.z) < 1e-5f;
}

} // namespace

std::vector<UiBatch> UiRenderer::Build(World& world, glm::ivec2 screen) {
    // A full glyph atlas starts afresh in the middle of a frame, and the glyphs laid out before that
    // point at texels that are now empty or hold other glyphs: everything drawn earlier in the frame
    // (the interface's top rows) would vanish for that frame. Lay the frame out once more in the new
    // atlas, which then holds every glyph of the frame (once a frame's glyphs fit in one atlas).
    const std::shared_ptr<Font> font = Font::Default();
    const uint64_t clears = font ? font->Clears() : 0;
    std::vector<UiBatch> batches = BuildOnce(world, screen);
    if (font && font->Clears() != clears)
        batches = BuildOnce(world, screen);
    return batches;
}

std::vector<UiBatch> UiRenderer::BuildOnce(World& world, glm::ivec2 screen) {
    std::vector<UiBatch> batches;
    Camera* main = Camera::main();

    // 3-D labels stand in the scene, outside any canvas.
    if (main) {
        UiBatch batch;
        batch.viewProjection = ViewProjection(*main);
        batch.depthTest = true;
        static const std::vector<RichTextLabel*> none;
        const CanvasSystem* canvases = world.FindService<CanvasSystem>();
        for (RichTextLabel* label : canvases ? canvases->Labels() : none)
            if (label->Kind == LabelKind::World && label->IsActiveAndEnabled() && !label->GetCanvas()) {
                GraphicDrawContext context;
                context.localToWorld = label->GetTransform().LocalToWorldMatrix();
                context.pixelsPerUnit = PixelsPerWorldUnit(*main, label->GetTransform().Position(), screen) *
                                        label->GetTransform().LossyScale().x;
                label->Populate(batch.mesh, context);
            }
        if (!batch.mesh.vertices.empty())
            batches.push_back(std::move(batch));
    }

    CanvasSystem* system = world.FindService<CanvasSystem>();
    if (!system)
        return batches;
    const Rect screenRect{0.f, 0.f, static_cast<float>(screen.x), static_cast<float>(screen.y)};
    const glm::mat4 screenProjection =
        glm::ortho(0.f, static_cast<float>(screen.x), 0.f, static_cast<float>(screen.y), -10000.f, 10000.f);
    for (Canvas* canvas : system->RootCanvasesInDrawOrder(world)) {
        const bool overlay = canvas->RenderMode == CanvasRenderMode::ScreenSpaceOverlay;
        Camera* camera = canvas->EventCamera();
        if (!overlay && !camera)
            continue;
        UiBatch batch;
        batch.viewProjection = overlay ? screenProjection : ViewProjection(*camera);
        batch.depthTest = !overlay;
        for (const CanvasSystem::DrawItem& item : system->GraphicsOf(*canvas)) {
            const std::optional<UiClipRect> clip =
                overlay && item.clip ? std::optional<UiClipRect>(ToPixels(*item.clip)) : std::nullopt;
            if (clip != batch.clip) {
                if (!batch.mesh.vertices.empty())
                    batches.push_back(batch);
                batch.mesh.vertices.clear();
                batch.clip = clip;
            }
            const Transform& t = item.graphic->GetTransform();
            GraphicDrawContext context;
            context.localToWorld = t.LocalToWorldMatrix();
            if (overlay && OutOfSight(*item.graphic, context.localToWorld,
                                      item.clip ? Overlap(*item.clip, screenRect) : screenRect))
                continue;
            context.alpha = item.alpha;
            const float scale = std::abs(t.LossyScale().x);
            context.pixelsPerUnit =
                overlay ? scale : PixelsPerWorldUnit(*camera, t.Position(), screen) * scale;
            context.snapToPixels = overlay && IsAxisAligned(t);
            item.graphic->Populate(batch.mesh, context);
        }
        if (!batch.mesh.vertices.empty())
            batches.push_back(std::move(batch));
    }
    return batches;
}

void UiRenderer::Draw(World& world, RenderDevice& device, glm::ivec2 screen) {
    const std::vector<UiBatch> batches = Build(world, screen);
    if (batches.empty())
        return;
    GlyphAtlasPixels atlas;
    if (const std::shared_ptr<Font> font = Font::Default()) {
        // The default font is loaded once for the process, so one id names its atlas for good.
        static const uint64_t atlasId = GlyphAtlasPixels::NewId();
        atlas.size = Font::kAtlasSize;
        atlas.pixels = font->AtlasPixels();
        atlas.version = font->Version();
        atlas.changes = font->AtlasChanges();
        atlas.id = atlasId;
    }
    for (const UiBatch& batch : batches)
        device.DrawUi(batch.viewProjection, batch.depthTest, batch.mesh.vertices, atlas, batch.clip);
}

} // namespace engine
