/*
 * Lets tests look at interface drawing without a screen: a world is given a device that stores its
 * draw calls instead of showing them. A test steps the world to build a frame, then calls Render
 * to have that frame drawn and to read the stored calls. The world and the device pointer are
 * shared by all the helpers here.
 */
#pragma once

#include "engine/platform/TestWorld.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace volleytest {

// A device that keeps every interface draw it is handed, in order.
class RecordingDevice final : public engine::NullRenderDevice {
public:
    struct Draw {
        glm::mat4 viewProjection{1.f};
        std::vector<engine::UiVertex> vertices;
        std::optional<engine::UiClipRect> clip;
        uint64_t atlasId = 0;
        int atlasSize = 0;
        size_t atlasBytes = 0;
    };

    void DrawUi(const glm::mat4& viewProjection, bool depthTest, std::span<const engine::UiVertex> vertices,
                const engine::GlyphAtlasPixels& atlas,
                const std::optional<engine::UiClipRect>& clip) override {
        // The vertices arrive as a borrowed span, so they are copied; of the atlas only its id,
        // size and byte count are kept.
        draws.push_back({viewProjection,
                         {vertices.begin(), vertices.end()},
                         clip,
                         atlas.id,
                         atlas.size,
                         atlas.pixels.size()});
    }

    size_t Vertices() const {
        size_t n = 0;
        for (const Draw& d : draws)
            n += d.vertices.size();
        return n;
    }

    std::vector<Draw> draws;
};

// A headless world of 800 x 600 pixels drawing into a RecordingDevice.
class DevToolsTest : public testing::Test {
protected:
    static constexpr int kWidth = 800, kHeight = 600;

    DevToolsTest() {
        world_.Input().SetScreenSize({kWidth, kHeight});
        auto device = std::make_unique<RecordingDevice>();
        // Taken before the move, which leaves the unique_ptr empty. This pointer owns nothing and
        // is good only while the render system keeps the device.
        device_ = device.get();
        world_.Service<engine::RenderSystem>().SetDevice(std::move(device));
    }

    // Headless frames skip drawing: draw one now and return what the device received.
    const std::vector<RecordingDevice::Draw>& Render() {
        // Without this the draws of earlier calls would pile up. The returned reference is to this
        // same vector, so the next call overwrites what a test still holds.
        device_->draws.clear();
        world_.Service<engine::RenderSystem>().Render(world_);
        return device_->draws;
    }

    engine::TestWorld world_;
    RecordingDevice* device_ = nullptr;
};

} // namespace volleytest
