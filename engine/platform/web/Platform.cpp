#include "engine/platform/Platform.h"

#include "engine/core/Log.h"
#include "engine/haptics/WebHapticsDevice.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <emscripten/emscripten.h>
#include <exception>
#include <malloc.h>
#include <string>

namespace engine {
namespace {

// What the browser's animation-frame callback runs. It lives on the heap: handing the loop to the
// browser leaves the function that started it, whose stack is then reused.
struct FrameLoop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

// What the page calls to save the replay being recorded (volley_save_recording).
std::function<int32_t(const std::filesystem::path&)>& SaveRecording() {
    static std::function<int32_t(const std::filesystem::path&)> save;
    return save;
}

void RunOneFrame(void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    bool more = false;
    const double begun = emscripten_get_now();
    try {
        more = loop->frame();
    } catch (const std::exception& e) {
        Log::Error(std::string("fatal: ") + e.what());
    }
    // The page keeps each frame's milliseconds of work (the last minute's), for its tests and for
    // anyone measuring in the browser's console.
    // clang-format off (it would split JavaScript's operators)
    EM_ASM(
        {
            var times = Module['frameTimes'] = Module['frameTimes'] || [];
            if (times.length == 0 && Module['firstFrameAt'] == undefined)
                Module['firstFrameAt'] = performance.now();
            times.push($0);
            if (times.length > 3600)
                times.shift();
            Module['frameCount'] = (Module['frameCount'] || 0) + 1;
        },
        emscripten_get_now() - begun);
    // clang-format on
    if (more)
        return;
    emscripten_cancel_main_loop();
    int status = 1;
    try {
        status = loop->finish();
    } catch (const std::exception& e) {
        Log::Error(std::string("fatal: ") + e.what());
    }
    Log::Info("The game has ended with status " + std::to_string(status) + ".");
    delete loop;
}

} // namespace

void Platform::RequestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

int Platform::RunFrames(std::function<bool()> frame, std::function<int()>, std::function<int()> finish) {
    // The browser paces the frames (requestAnimationFrame); simulating an infinite loop leaves this call
    // for the browser's event loop at once.
    emscripten_set_main_loop_arg(RunOneFrame, new FrameLoop{std::move(frame), std::move(finish)}, 0, 1);
    return 0;
}

void Platform::GestureEnded() {
    // SDL resumes its AudioContext on the press, but Chrome counts only the release as the gesture
    // that may start sound.
    // clang-format off
    EM_ASM({
        var context = Module['SDL2'] && Module['SDL2'].audioContext;
        if (context && context.state == 'suspended')
            context.resume();
    });
    // clang-format on
}

void Platform::PersistData() {
    // The page mounts the data folder on IndexedDB and says how to write it back (app/web/page.js).
    // clang-format off
    EM_ASM({
        if (typeof Module['persistData'] == 'function')
            Module['persistData']();
    });
    // clang-format on
}

void Platform::OfferRecording(std::function<int32_t(const std::filesystem::path&)> save) {
    SaveRecording() = std::move(save);
}

std::unique_ptr<HapticsDevice> Platform::OpenHapticsDevice() {
    return std::make_unique<WebHapticsDevice>();
}

ScreenInsets Platform::SafeArea(glm::vec2 drawable) {
    // The page keeps Module.safeArea (top, right, bottom, left) in CSS pixels; the canvas's pixels per
    // CSS pixel turn them into the drawable's.
    // clang-format off
    const double ratio = EM_ASM_DOUBLE({
        var canvas = Module['canvas'];
        return canvas && canvas.clientWidth > 0 ? canvas.width / canvas.clientWidth : 1;
    });
    auto side = [](int index) {
        return EM_ASM_DOUBLE({
            var insets = Module['safeArea'];
            var value = insets ? Number(insets[$0]) : 0;
            return isFinite(value) && value > 0 ? value : 0;
        }, index);
    };
    // clang-format on
    ScreenInsets insets;
    insets.top = static_cast<float>(side(0) * ratio);
    insets.right = static_cast<float>(side(1) * ratio);
    insets.bottom = static_cast<float>(side(2) * ratio);
    insets.left = static_cast<float>(side(3) * ratio);
    // Never more than half the screen on a side: what is left is always a real area.
    insets.left = std::min(insets.left, drawable.x * 0.5f);
    insets.right = std::min(insets.right, drawable.x * 0.5f);
    insets.bottom = std::min(insets.bottom, drawable.y * 0.5f);
    insets.top = std::min(insets.top, drawable.y * 0.5f);
    return insets;
}

int64_t Platform::AllocatedHeapBytes() {
    return static_cast<int64_t>(mallinfo().uordblks);
}

void Platform::ReturnFreedMemory() {} // the wasm heap only grows

} // namespace engine

// The page's call (app/web/replays.js): writes a whole replay of the session so far to `path`. Returns
// its frames, or -1 with the reason logged when nothing is recorded or the file cannot be written.
extern "C" EMSCRIPTEN_KEEPALIVE int volley_save_recording(const char* path) {
    auto& save = engine::SaveRecording();
    if (!save) {
        engine::Log::Warning("No replay to save: this session is not being recorded.");
        return -1;
    }
    try {
        return save(path);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("The replay could not be saved: ") + e.what());
        return -1;
    }
}
