/*
 * Turns a rendered frame into a PNG file. Capture registers a callback with the render system and
 * renders at once; the callback passes the pixels to WritePng, which checks them and writes an
 * opaque copy.
 */
#include "engine/platform/Screenshot.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {

bool Screenshot::WritePng(const std::filesystem::path& file, const Image& image, std::string& error) {
    // Four bytes per pixel: a 2 by 2 image must hold exactly 16. Widening before multiplying keeps
    // large sizes from overflowing int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        error = "the image is empty";
        return false;
    }
    std::vector<uint8_t> opaque = image.rgba;
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    if (file.has_parent_path()) {
        // A failure here is left to the write below, which then reports it.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
    }
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, opaque.data(), image.width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

bool Screenshot::Capture(World& world, const std::filesystem::path& file, std::string& error) {
    RenderSystem& render = world.Service<RenderSystem>();
    bool captured = false;
    bool written = false;
    render.RequestCapture([&](const Image& image) {
        captured = true;
        written = WritePng(file, image, error);
    });
    render.Render(world);
    if (!captured) {
        // The callback refers to this call's locals, so it must not stay registered after the
        // return.
        render.RequestCapture(nullptr);
        error = std::string("the ") + render.Device().Name() + " render device has no pixels to capture";
        return false;
    }
    return written;
}

} // namespace engine
