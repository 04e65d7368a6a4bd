/*
 * Gathers one set of readings a frame from the World's clock, renderer, audio and objects, and
 * draws them as ImGui text with a graph of frame times. BuildContents calls Sample first, and
 * Sample returns at once for a frame it has already read. The render counters are running totals,
 * so SampleRender keeps the last totals as a baseline and reports the growth per frame drawn
 * since. Memory is read on a slower timer of its own, so its figure can be older than the others.
 */
#include "engine/devtools/PerformanceOverlay.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/devtools/DevToolsSystem.h"
#include "engine/devtools/ResidentMemory.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <imgui.h>
#include <string>

namespace engine {
namespace {

// ImGui calls this for each point of the graph. `history` must be the FrameTimeHistory that
// BuildContents passes, as the cast is unchecked.
float FrameMilliseconds(void* history, int index) {
    return static_cast<const FrameTimeHistory*>(history)->At(static_cast<size_t>(index)) * 1000.f;
}

// Counts 1024 * 1024 bytes to the megabyte: 157286400 bytes read "150.0 MB".
std::string Megabytes(int64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

} // namespace

void PerformanceOverlay::Sample(World& world) {
    const TimeState& time = world.GetTime();
    // A second pass in one frame would push the same time into the history twice and could find no
    // new render frames, which would clear `drawn`. The initial -1 lets frame 0 through.
    if (sampledFrame_ == time.frameCount)
        return;
    sampledFrame_ = time.frameCount;

    // Applied at every sample, so an edited field takes effect on the next frame; zero or a
    // negative count becomes 1.
    history_.SetCapacity(static_cast<size_t>(std::clamp(HistoryFrames, 1, 10000)));
    history_.Push(time.unscaledDeltaTime);
    readings_.frameSeconds = time.unscaledDeltaTime;
    const float average = history_.Average();
    // The rate comes from the averaged time: an average of 0.02 s gives 50 fps. An average of zero
    // gives 0 instead of a division by zero.
    readings_.framesPerSecond = average > 0.f ? 1.f / average : 0.f;

    // The deadline starts at 0, so the first sample already reads the memory. A negative interval
    // counts as 0, which means a read at every sampled frame.
    if (time.unscaledTime >= nextMemoryRead_) {
        readings_.residentBytes = ResidentMemory::Read();
        nextMemoryRead_ = time.unscaledTime + std::max(MemoryRefreshSeconds, 0.f);
    }

    SampleRender(world);

    // Cleared first, so a World without an AudioSystem shows zeros. A source playing its clip and
    // two one-shots adds one source and three voices.
    readings_.playingSources = 0;
    readings_.voices = 0;
    if (AudioSystem* audio = world.FindService<AudioSystem>())
        for (const AudioSource* source : audio->Sources())
            if (source->IsPlaying()) {
                ++readings_.playingSources;
                readings_.voices +=
                    (source->IsPlayingClip() ? 1 : 0) + static_cast<int>(source->PlayingOneShots());
            }

    int64_t objects = 0;
    world.Walk([&](SceneObject&) {
        ++objects;
        return true;
    });
    readings_.objects = objects;
}

void PerformanceOverlay::SampleRender(World& world) {
    RenderSystem* render = world.FindService<RenderSystem>();
    if (!render) {
        readings_.drawn = false;
        return;
    }
    const RenderStats& stats = render->Device().Stats();
    const DevToolsSystem* tools = world.FindService<DevToolsSystem>();
    const int64_t ownDrawCalls = tools ? tools->OwnDrawCalls() : 0;
    const int64_t ownVertices = tools ? tools->OwnUiVertices() : 0;
    const int64_t vertices = stats.dynamicVertices + stats.uiVertices;
    // A new device (or reset statistics) starts counting afresh.
    if (haveBaseline_ && stats.frames >= baseFrames_) {
        const int frames = stats.frames - baseFrames_;
        // With no frame drawn since the last reading the old counts stay in place, but `drawn`
        // hides them, and the division by `frames` is avoided.
        readings_.drawn = frames > 0;
        if (frames > 0) {
            // If the total grew by 300 draw calls over two frames and the tools made 50 of them,
            // the result is 125. A negative difference becomes 0, and the division drops the
            // remainder.
            const auto perFrame = [&](int64_t delta) { return std::max<int64_t>(delta, 0) / frames; };
            readings_.drawCalls =
                perFrame(stats.drawCalls - baseDrawCalls_ - (ownDrawCalls - baseOwnDrawCalls_));
            readings_.meshInstances = perFrame(stats.meshInstances - baseMeshInstances_);
            readings_.vertices = perFrame(vertices - baseVertices_ - (ownVertices - baseOwnVertices_));
        }
    } else {
        readings_.drawn = false;
    }
    // The baseline moves on even when nothing was reported, so the next reading covers only what
    // follows this one.
    haveBaseline_ = true;
    baseFrames_ = stats.frames;
    baseDrawCalls_ = stats.drawCalls;
    baseMeshInstances_ = stats.meshInstances;
    baseVertices_ = vertices;
    baseOwnDrawCalls_ = ownDrawCalls;
    baseOwnVertices_ = ownVertices;
}

DevToolsPlacement PerformanceOverlay::DefaultPlacement(glm::vec2 screen) const {
    // Taken from the shorter side, so the gap is equal on both edges: 1920 by 1080 gives 21.6.
    const float margin = std::min(screen.x, screen.y) * 0.02f;
    DevToolsPlacement placement;
    placement.position = {screen.x - margin, margin};
    placement.pivot = {1.f, 0.f};
    return placement;
}

int PerformanceOverlay::WindowFlags() const {
    // A read-out over the game takes no input: a finger in its corner still reaches the game.
    return ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing |
           ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoCollapse;
}

void PerformanceOverlay::BuildContents(World& world) {
    Sample(world);
    const PerformanceReadings& r = readings_;
    ImGui::Text("%.1f fps   %.2f ms", r.framesPerSecond, r.frameSeconds * 1000.f);
    // The scale reaches at least 33.3 ms, so small jitter at a high frame rate does not fill the
    // graph. The extra tenth below leaves room above the peak: 50 ms is drawn on a scale of 55.
    const float highest = std::max(history_.Max() * 1000.f, 1000.f / 30.f);
    const float width = ImGui::GetFontSize() * 18.f;
    ImGui::PlotLines("##frames", &FrameMilliseconds, &history_, static_cast<int>(history_.Size()), 0,
                     "frame time (ms)", 0.f, highest * 1.1f, ImVec2(width, ImGui::GetFontSize() * 3.5f));
    ImGui::Separator();
    // The temporary string lives until the end of this statement, so its c_str() stays valid for
    // the call.
    ImGui::Text("Memory   %s resident", r.residentBytes ? Megabytes(*r.residentBytes).c_str() : "unknown");
    if (r.drawn) {
        ImGui::Text("Render   %" PRId64 " draw calls", r.drawCalls);
        ImGui::Text("         %" PRId64 " instances, %" PRId64 " vertices", r.meshInstances, r.vertices);
    } else {
        ImGui::TextDisabled("Render   no frame drawn");
    }
    ImGui::Text("Audio    %d sources playing, %d voices", r.playingSources, r.voices);
    ImGui::Text("Objects  %" PRId64, r.objects);
}

void PerformanceOverlay::Reflect(Fields& f) {
    f("HistoryFrames", HistoryFrames);
    f("MemoryRefreshSeconds", MemoryRefreshSeconds);
}

ENGINE_COMPONENT(PerformanceOverlay);

} // namespace engine
