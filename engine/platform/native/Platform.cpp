/*
 * The native side of Platform: RunFrames loops on the calling thread until a frame returns false,
 * and heap figures come from the C library's allocator.
 */
#include "engine/platform/Platform.h"

#include "engine/haptics/SdlHapticsDevice.h"

#include <SDL2/SDL.h>
#include <chrono>
#include <malloc.h>
#include <thread>

namespace engine {

void Platform::RequestGlContext() {
    // SDL reads these attributes when the window and its context are created, so they must be set
    // before that.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
}

int Platform::RunFrames(std::function<bool()> frame, std::function<int()> frameRate,
                        std::function<int()> finish) {
    for (;;) {
        const auto frameStart = std::chrono::steady_clock::now();
        if (!frame())
            break;
        // Sleeps so that a frame takes at least 1/frameRate of real time.
        if (const int rate = frameRate(); rate > 0) {
            // At a rate of 50 a frame lasts 20 ms, so 5 ms of work is followed by a 15 ms sleep. A
            // frame that overruns is not made up for later, and a rate of 0 or less means no
            // sleep.
            const auto frameLength = std::chrono::duration<double>(1.0 / rate);
            const auto elapsed = std::chrono::steady_clock::now() - frameStart;
            if (elapsed < frameLength)
                std::this_thread::sleep_for(frameLength - elapsed);
        }
    }
    return finish();
}

void Platform::GestureEnded() {}

void Platform::PersistData() {}

void Platform::OfferRecording(std::function<int32_t(const std::filesystem::path&)>) {}

std::unique_ptr<HapticsDevice> Platform::OpenHapticsDevice() {
    return std::make_unique<SdlHapticsDevice>();
}

ScreenInsets Platform::SafeArea(glm::vec2) {
    return {};
}

int64_t Platform::AllocatedHeapBytes() {
    return static_cast<int64_t>(mallinfo2().uordblks);
}

void Platform::ReturnFreedMemory() {
    malloc_trim(0);
}

} // namespace engine
