#pragma once

#include "engine/devtools/DevToolsWindow.h"
#include "engine/devtools/FrameTimeHistory.h"

#include <cstdint>
#include <optional>

namespace engine {

// What the performance overlay shows, read from the World when the overlay is built.
struct PerformanceReadings {
    float frameSeconds = 0.f;    // the last frame, unscaled: slow motion does not stretch it
    float framesPerSecond = 0.f; // over the frame history
    std::optional<int64_t> residentBytes;
    // Per frame drawn since the previous reading, without the tools' own draws; none headless.
    bool drawn = false;
    int64_t drawCalls = 0;
    int64_t meshInstances = 0;
    int64_t vertices = 0; // dynamic and interface vertices
    int playingSources = 0;
    int voices = 0;      // main clips and one-shots sounding
    int64_t objects = 0; // every scene object, active or not
};

// The performance overlay: frame rate and frame time with a graph of the recent frames, the resident
// memory, the render device's draw calls and vertices, the sounds playing and the number of objects.
// It takes no input, so presses on it go to the game.
class PerformanceOverlay final : public DevToolsWindow {
public:
    // Persisted fields.
    int HistoryFrames = 120;           // frames in the graph and the averaged frame rate
    float MemoryRefreshSeconds = 0.5f; // unscaled; reading /proc every frame would be waste

    // Reads the World for this frame (once, however often it is called in the frame).
    void Sample(World& world);
    const PerformanceReadings& Readings() const { return readings_; }
    const FrameTimeHistory& History() const { return history_; }

    const char* Title() const override { return "Performance"; }
    DevToolsPlacement DefaultPlacement(glm::vec2 screen) const override;
    int WindowFlags() const override;
    void BuildContents(World& world) override;
    void Reflect(Fields& fields) override;

private:
    void SampleRender(World& world);

    FrameTimeHistory history_;
    PerformanceReadings readings_;
    int sampledFrame_ = -1;
    double nextMemoryRead_ = 0.0;
    bool haveBaseline_ = false;
    int baseFrames_ = 0;
    int64_t baseDrawCalls_ = 0, baseMeshInstances_ = 0, baseVertices_ = 0;
    int64_t baseOwnDrawCalls_ = 0, baseOwnVertices_ = 0;
};

} // namespace engine
