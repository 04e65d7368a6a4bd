#pragma once

#include "engine/render/RenderDevice.h"

#include <filesystem>
#include <string>

namespace engine {

class World;

// Frames to PNG files.
class Screenshot {
public:
    // Writes the image opaque (the back buffer's alpha is blending residue, not transparency).
    // Returns false with the reason in `error`.
    static bool WritePng(const std::filesystem::path& file, const Image& image, std::string& error);
    // Draws one frame of `world` now and writes it; false when the device has no pixels or the file
    // cannot be written.
    static bool Capture(World& world, const std::filesystem::path& file, std::string& error);
};

} // namespace engine
