/*
 * Holds unowned pointers to renderers, scene components and overlays and turns them into frames.
 * OnAdvance moves renderers and debug lines on in time, OnRender draws and presents, and
 * OnFrameEnd drops spent lines. Render works out the lighting once, then DrawCamera refills the
 * shared queue_ for each camera and submits it before the next one starts. Each renderer stores
 * its own places in renderers_ and advancing_, so Unregister needs no search, but code that moves
 * entries must update those indices.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Fog.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>

namespace engine {

RenderSystem::RenderSystem() : device_(std::make_unique<CountingRenderDevice>(nullptr)) {}

namespace {

constexpr size_t kNowhere = static_cast<size_t>(-1);

} // namespace

RenderSystem::~RenderSystem() {
    // Register ignores a renderer whose registryIndex_ is still set, so one that outlives this
    // system must have its places cleared before another system can take it.
    for (Renderer* r : renderers_) {
        r->registryIndex_ = kNowhere;
        r->advancingIndex_ = kNowhere;
    }
}

void RenderSystem::SetDevice(std::unique_ptr<RenderDevice> device) {
    device_ = std::make_unique<CountingRenderDevice>(std::move(device));
}

void RenderSystem::Register(Renderer& renderer) {
    if (renderer.registryIndex_ != static_cast<size_t>(-1))
        return;
    renderer.registryIndex_ = renderers_.size();
    renderers_.push_back(&renderer);
    // NeedsAdvance is asked only here, so a renderer whose answer changes later must be
    // unregistered and registered again to join or leave advancing_.
    if (renderer.NeedsAdvance()) {
        renderer.advancingIndex_ = advancing_.size();
        advancing_.push_back(&renderer);
    }
}

void RenderSystem::Unregister(Renderer& renderer) {
    const size_t index = renderer.registryIndex_;
    if (index == static_cast<size_t>(-1) || index >= renderers_.size() || renderers_[index] != &renderer)
        return;
    // The last renderer fills the gap: removing B from A, B, C, D leaves A, D, C, so the order is
    // not kept. If the renderer is itself the last, its own index is written back here, which is
    // why kNowhere is set afterwards.
    renderers_[index] = renderers_.back();
    renderers_[index]->registryIndex_ = index;
    renderers_.pop_back();
    renderer.registryIndex_ = kNowhere;
    // Its place is emptied, not closed, so that the others keep their order of advance and their
    // places; the next advance closes the gaps.
    const size_t advancing = renderer.advancingIndex_;
    if (advancing < advancing_.size() && advancing_[advancing] == &renderer)
        advancing_[advancing] = nullptr;
    renderer.advancingIndex_ = kNowhere;
}

void RenderSystem::Register(Component& sceneComponent) {
    if (std::find(sceneComponents_.begin(), sceneComponents_.end(), &sceneComponent) ==
        sceneComponents_.end())
        sceneComponents_.push_back(&sceneComponent);
}

// Erasing keeps the rest in the order they were registered, which Cameras() uses to break ties.
void RenderSystem::Unregister(Component& sceneComponent) {
    if (auto it = std::find(sceneComponents_.begin(), sceneComponents_.end(), &sceneComponent);
        it != sceneComponents_.end())
        sceneComponents_.erase(it);
}

std::vector<Camera*> RenderSystem::Cameras() const {
    std::vector<Camera*> cameras;
    for (Component* c : sceneComponents_)
        if (auto* camera = dynamic_cast<Camera*>(c); camera && !c->IsMarkedForDestruction())
            cameras.push_back(camera);
    // The sort must be stable: cameras enabled with depths 1, 0, 1 draw as the second, the first,
    // then the third.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    return cameras;
}

void RenderSystem::AddDebugLine(const glm::vec3& from, const glm::vec3& to, const Color& color,
                                float duration) {
    // A line is removed only at the frame's end, so it is still drawn when its time has just run
    // out. With steps of 0.02 s, a 0.03 s line added before the advance falls to 0.01, then -0.01,
    // and is drawn in both frames.
    debugLines_.push_back({from, to, color.ToVec4(), std::max(0.f, duration)});
}

void RenderSystem::OnAdvance(World& world, float deltaTime, float unscaledDeltaTime) {
    // A renderer may disable itself or others while advancing (a finished effect), which empties
    // their places; one enabled meanwhile is added at the end and first advances in the next frame.
    const size_t count = advancing_.size();
    // Places are read by index because a renderer enabled during the loop is pushed onto
    // advancing_, which may reallocate it.
    for (size_t i = 0; i < count; ++i) {
        Renderer* r = advancing_[i];
        if (r)
            world.Invoke(*r, "Advance", [&] { r->Advance(deltaTime, !pictureless_); });
    }
    CloseAdvancingGaps();
    for (DebugLine& line : debugLines_)
        line.remaining -= deltaTime;
}

void RenderSystem::CloseAdvancingGaps() {
    size_t kept = 0;
    // Moves the survivors forward in order: A, empty, C becomes A, C with C's index now 1. The
    // write position never passes the read position, so no unread entry is lost.
    for (Renderer* r : advancing_)
        if (r) {
            r->advancingIndex_ = kept;
            advancing_[kept++] = r;
        }
    advancing_.resize(kept);
}

void RenderSystem::OnRender(World& world) {
    if (surface_ && !surface_->CanDraw())
        return;
    Render(world);
    if (surface_)
        surface_->Present();
}

void RenderSystem::OnFrameEnd(World& world) {
    std::erase_if(debugLines_, [](const DebugLine& line) { return line.remaining <= 0.f; });
}

ViewUniforms RenderSystem::Lighting() const {
    ViewUniforms u;
    Color ambient = environment_.ambient;
    u.lightColor = glm::vec3(0.f);
    if (Light* light = First<Light>()) {
        ambient = light->Ambient;
        u.lightDirection = glm::normalize(light->GetTransform().Forward());
        u.lightColor =
            glm::vec3(light->LightColor.r, light->LightColor.g, light->LightColor.b) * light->Intensity;
    }
    u.ambient = {ambient.r, ambient.g, ambient.b};
    if (Fog* fog = First<Fog>()) {
        u.fog = true;
        u.fogColor = {fog->FogColor.r, fog->FogColor.g, fog->FogColor.b};
        u.fogDensity = fog->Density;
    } else {
        u.fog = environment_.fog;
        u.fogColor = {environment_.fogColor.r, environment_.fogColor.g, environment_.fogColor.b};
        u.fogDensity = environment_.fogDensity;
    }
    return u;
}

void RenderSystem::AddOverlay(RenderOverlay& overlay) {
    // Finds the first overlay of a higher layer, so a new 5 among 0, 5, 9 goes after the old 5.
    // The search needs a sorted list, so Layer() must not change while an overlay is in it.
    const auto after = std::upper_bound(overlays_.begin(), overlays_.end(), overlay.Layer(),
                                        [](int layer, const RenderOverlay* o) { return layer < o->Layer(); });
    overlays_.insert(after, &overlay);
}

void RenderSystem::Render(World& world) {
    const glm::ivec2 size = surface_ ? surface_->DrawableSize() : glm::ivec2(world.GetInput().screenSize);
    if (size.x <= 0 || size.y <= 0)
        return;
    device_->BeginFrame(size);
    const ViewUniforms lighting = Lighting();
    const std::vector<Camera*> cameras = Cameras();
    if (cameras.empty())
        device_->Clear(Color::Black(), true);
    for (Camera* camera : cameras)
        DrawCamera(world, *camera, size, lighting);
    for (size_t i = 0; i < overlays_.size(); ++i)
        overlays_[i]->DrawOverlay(world, *device_, size);
    if (capture_) {
        // The request is cleared before the callback runs, so the callback can ask for another
        // capture without losing it. If ReadPixels gives no image, the request is dropped.
        auto capture = std::move(capture_);
        capture_ = nullptr;
        if (std::optional<Image> image = device_->ReadPixels())
            capture(*image);
    }
    device_->EndFrame();
}

void RenderSystem::DrawCamera(World& world, Camera& camera, glm::ivec2 size, const ViewUniforms& lighting) {
    ViewUniforms view = lighting;
    view.view = camera.WorldToCameraMatrix();
    view.projection = camera.ProjectionMatrix();
    const Transform& t = camera.GetTransform();
    view.cameraPosition = t.Position();
    device_->SetView(view);
    switch (camera.ClearFlags) {
    case CameraClearFlags::SolidColor:
        device_->Clear(camera.ClearColor, true);
        break;
    case CameraClearFlags::Depth:
        device_->Clear(std::nullopt, true);
        break;
    case CameraClearFlags::Nothing:
        break;
    }

    RenderView cameraView;
    cameraView.position = view.cameraPosition;
    const glm::quat rotation = t.Rotation();
    cameraView.forward = rotation * glm::vec3(0, 0, 1);
    cameraView.right = rotation * glm::vec3(1, 0, 0);
    cameraView.up = rotation * glm::vec3(0, 1, 0);
    cameraView.time = static_cast<float>(world.GetTime().time);
    cameraView.orthographic = camera.Orthographic;
    // The full view height at depth 1: a 90 degree field of view gives 2 * tan(45 degrees) = 2.
    // OrthographicSize is half the height, hence the doubling below.
    cameraView.heightAtUnitDepth = 2.f * std::tan(glm::radians(camera.VerticalFieldOfView()) * 0.5f);
    cameraView.orthographicHeight = 2.f * camera.OrthographicSize;

    queue_.Reset();
    const Light* light = First<Light>();
    queue_.SetShadowPlane(light ? light->ShadowPlaneHeight : 0.f, light ? light->ShadowStrength : 0.f);
    for (Renderer* r : renderers_) {
        if (!r->Visible || r->IsMarkedForDestruction() || !camera.SeesLayer(r->Owner().Layer()))
            continue;
        world.Invoke(*r, "Render", [&] { r->Collect(queue_, cameraView); });
    }
    for (const DebugLine& line : debugLines_)
        queue_.AddLine(line.from, line.to, line.color);
    queue_.Submit(*device_);
}

} // namespace engine
