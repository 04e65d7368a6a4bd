/*
 * Opens an SDL window with an OpenGL context and tells the renderer whether and at what size it
 * can draw. The constructor runs in the order SDL needs: subsystems, context attributes, window,
 * context, swap interval. The destructor releases these in reverse. HandleEvent records minimising
 * and restoring in minimised_, which reaches CanDraw through IsMinimised.
 */
#include "engine/platform/Window.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

#include <SDL2/SDL.h>

namespace engine {

Window::Window(const WindowOptions& options) : hidden_(options.hidden) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw EngineError(std::string("No window can be opened: ") + SDL_GetError());
    // The GL attributes have to be set before SDL_CreateWindow, because SDL picks the window's
    // pixel format from them.
    Platform::RequestGlContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.size.x,
                               options.size.y, flags);
    if (!window_) {
        // The message is copied first because the cleanup calls may replace SDL's error text.
        // Cleanup is done by hand, since the destructor does not run for an object whose
        // constructor throws.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw EngineError("No window can be opened: " + why);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw EngineError("No OpenGL context of the version the renderer needs: " + why);
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Adaptive vsync first (it tears rather than stalls on a late frame), then plain vsync.
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0)
        Log::Info("The driver does not offer vsync; frames are paced by the clock.");
    // SDL_GL_SetSwapInterval returns 0 on success, so the condition above tries interval 1 only if
    // -1 was refused, and logs only if both were. Interval 0 makes swaps not wait for the display.
    if (!options.vsync)
        SDL_GL_SetSwapInterval(0);
}

Window::~Window() {
    // The context goes before the window it draws to. SDL counts subsystem users, so the quit
    // below only gives up this window's share.
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The last user of SDL shuts it down entirely, which also frees what it holds of D-Bus.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// Either source is enough: after a minimise event the window counts as minimised until a restored,
// maximised or shown event arrives, even if SDL's flag is already clear.
bool Window::IsMinimised() const { return minimised_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }

// A hidden window still has a back buffer to draw and read (screenshots); a minimised one is paused.
bool Window::CanDraw() const {
    // A drawable with a zero side has no pixels to render to, so it is refused as well.
    const glm::ivec2 size = DrawableSize();
    return !IsMinimised() && size.x > 0 && size.y > 0;
}

void Window::Present() {
    // Without a swap, a hidden window's finished frame stays in the back buffer, where it can
    // still be read.
    if (!hidden_)
        SDL_GL_SwapWindow(window_);
}

void Window::ToggleFullscreen() {
    SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// SDL's desktop-fullscreen mask contains the plain fullscreen bit, so this is true for both
// fullscreen modes.
bool Window::IsFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

float Window::DisplayDpi() const {
    const int display = SDL_GetWindowDisplayIndex(window_);
    float diagonal = 0.f;
    // Writing the test as !(diagonal > 0) also turns a NaN into 0, which a test for diagonal <= 0
    // would let through.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 0.f))
        return 0.f;
    return diagonal;
}

void Window::HandleEvent(const SDL_Event& event) {
    // SDL's queue is shared by all windows, so events for another window's id must not change this
    // one's state.
    if (event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_))
        return;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
    default: break;
    }
}

} // namespace engine
