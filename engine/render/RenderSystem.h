#pragma once

#include "engine/core/Color.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"
#include "engine/render/CountingRenderDevice.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/RenderQueue.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Camera;
class Renderer;
class RenderSurface;
class Component;

// Scene-wide lighting when no Light or Fog component says otherwise.
struct Environment {
    Color ambient{0.62f, 0.66f, 0.75f, 1.f};
    bool fog = false;
    Color fogColor{0.75f, 0.85f, 0.95f, 1.f};
    float fogDensity = 0.02f;
};

// The World's renderer: keeps the enabled renderers, advances particles, trails and debug lines in
// the advance phase and draws every camera in depth order in the render phase (which headless runs
// skip; Render can still be called directly). Draws go to a Null device until a window gives it one.
class RenderSystem final : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::Rendering;

    RenderSystem();
    ~RenderSystem() override;

    // A new device (nullptr: a Null one) counts its statistics from zero.
    void SetDevice(std::unique_ptr<RenderDevice> device);
    CountingRenderDevice& Device() { return *device_; }
    // Not owned; nullptr draws every frame at the input's screen size and presents nothing.
    void SetSurface(RenderSurface* surface) { surface_ = surface; }

    Environment& GetEnvironment() { return environment_; }

    // Draws one frame now, whether or not the World is headless.
    void Render(World& world);
    // The next rendered frame's pixels go to `callback` before it is presented.
    // Overlays draw after every camera, by layer, then in the order they were added.
    void AddOverlay(RenderOverlay& overlay);
    void RemoveOverlay(RenderOverlay& overlay) { std::erase(overlays_, &overlay); }

    void RequestCapture(std::function<void(const Image&)> callback) { capture_ = std::move(callback); }

    void Register(Renderer& renderer);
    void Unregister(Renderer& renderer);
    const std::vector<Renderer*>& Renderers() const { return renderers_; }
    // Cameras, lights and fog keep themselves here while enabled, so a frame need not search the
    // scenes for them.
    void Register(Component& sceneComponent);
    void Unregister(Component& sceneComponent);
    // Enabled cameras in drawing order: by Depth, then in the order they were enabled.
    std::vector<Camera*> Cameras() const;
    // The first in hierarchy order of those registered, or nullptr.
    template <class T> T* First() const;
    // The lighting of the current frame: the main Light and Fog, else the environment.
    ViewUniforms Lighting() const;

    // Lines drawn in every frame for `duration` seconds of scaled time (0: the current frame only).
    void AddDebugLine(const glm::vec3& from, const glm::vec3& to, const Color& color, float duration);
    size_t DebugLineCount() const { return debugLines_.size(); }

    // A run that will never draw a frame says so, and renderers skip what only feeds the picture.
    void SetPictureless(bool pictureless) { pictureless_ = pictureless; }
    bool Pictureless() const { return pictureless_; }

    void OnAdvance(World& world, float deltaTime, float unscaledDeltaTime) override;
    void OnRender(World& world) override;
    void OnFrameEnd(World& world) override;

private:
    struct DebugLine {
        glm::vec3 from, to;
        glm::vec4 color;
        float remaining;
    };

    template <class T> T* FirstInHierarchy() const;
    void DrawCamera(World& world, Camera& camera, glm::ivec2 size, const ViewUniforms& lighting);
    void CloseAdvancingGaps();

    std::unique_ptr<CountingRenderDevice> device_;
    RenderSurface* surface_ = nullptr;
    Environment environment_;
    std::vector<Renderer*> renderers_;
    // In the order they were registered; an unregistered one leaves an empty place until the next
    // advance.
    std::vector<Renderer*> advancing_;
    bool pictureless_ = false;
    std::vector<Component*> sceneComponents_;
    std::vector<DebugLine> debugLines_;
    std::function<void(const Image&)> capture_;
    std::vector<RenderOverlay*> overlays_;
    RenderQueue queue_;
};

template <class T> T* RenderSystem::FirstInHierarchy() const {
    World* world = World::CurrentOrNull();
    return world ? world->FindFirst<T>() : nullptr;
}

template <class T> T* RenderSystem::First() const {
    T* only = nullptr;
    int count = 0;
    for (Component* c : sceneComponents_)
        if (auto* t = dynamic_cast<T*>(c); t && !c->IsMarkedForDestruction()) {
            only = t;
            ++count;
        }
    return count <= 1 ? only : FirstInHierarchy<T>();
}

} // namespace engine
