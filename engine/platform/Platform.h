#pragma once

#include "engine/core/Input.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

namespace engine {

class HapticsDevice;

// What differs between a desktop process and a browser page. native/Platform.cpp and web/Platform.cpp
// each implement it; the build compiles the one for its target, so the rest of the engine and the game
// have a single code path.
class Platform {
public:
    // Sets SDL's OpenGL attributes for the window's context: 3.3 core on the desktop, ES 3.0 (WebGL 2)
    // in the browser.
    static void RequestGlContext();

    // Runs `frame` until it returns false, then returns `finish()`. On the desktop that happens in this
    // call, each frame stretched to 1 / frameRate() seconds when that is positive. In the browser the
    // page's animation frames run them: this call never returns, and `finish`'s result is logged.
    static int RunFrames(std::function<bool()> frame, std::function<int()> frameRate,
                         std::function<int()> finish);

    // A finger, mouse button or key was released: browsers let sound start only on such a gesture.
    static void GestureEnded();

    // The player's data folder changed: in the browser it is written back to the page's storage
    // (IndexedDB), which keeps it across reloads. On the desktop the files are already on disk.
    static void PersistData();

    // Hands the page the replay being recorded: a browser tab never quits, so its recording never ends
    // by itself. `save` writes a whole copy of the run so far to a file and returns its frames; the
    // page calls it to keep or download the replay. Empty: nothing is recorded. On the desktop the
    // recording ends with the run, and this does nothing.
    static void OfferRecording(std::function<int32_t(const std::filesystem::path&)> save);

    // The device's own vibrator, through SDL on the desktop, through the page's vibration call in the
    // browser.
    static std::unique_ptr<HapticsDevice> OpenHapticsDevice();

    // The screen's safe area for a drawable of that many pixels. The page hands in its
    // env(safe-area-inset-*); SDL 2 has no call for it on the desktop, whose window is all safe.
    static ScreenInsets SafeArea(glm::vec2 drawablePixels);

    // Bytes the allocator has handed out and not had back.
    static int64_t AllocatedHeapBytes();
    // Hands memory the allocator holds free back to the system (where it can), so that the resident
    // set measured next is what is in use rather than the high-water mark of an earlier peak.
    static void ReturnFreedMemory();
};

} // namespace engine
