#pragma once

#include "engine/render/RenderSurface.h"

#include <glm/vec2.hpp>

#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
    std::string title = "Game";
    glm::ivec2 size{540, 960}; // in screen points; pixels may be more on a high-DPI display
    bool hidden = false;        // for rendering screenshots without showing anything
    bool vsync = true;
};

// An SDL window with an OpenGL 3.3 core context (WebGL 2 in the browser, see Platform): resizable, high-DPI aware, vsync where the driver
// allows. The context is current on the calling thread from construction to destruction.
class Window final : public RenderSurface {
public:
    // Throws EngineError when there is no display or no suitable OpenGL.
    explicit Window(const WindowOptions& options = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    glm::ivec2 DrawableSize() const override;
    glm::ivec2 WindowSize() const;
    bool CanDraw() const override;
    void Present() override;

    void ToggleFullscreen();
    bool IsFullscreen() const;
    bool IsMinimised() const;
    // The display's dots per inch, or 0 when it reports none.
    float DisplayDpi() const;
    // Window events change what CanDraw reports.
    void HandleEvent(const SDL_Event& event);

    SDL_Window* Handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool minimised_ = false;
    bool hidden_ = false;
};

} // namespace engine
