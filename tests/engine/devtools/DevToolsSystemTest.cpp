/*
 * Follows developer tool windows from component to device. Stepping the world builds the ImGui
 * frame from the tools that are active and enabled, and Render then hands its triangles, clip
 * rectangles and glyph atlas to the recording device, where the tests inspect them. The same steps
 * feed the scripted pointer to ImGui and update which parts of the screen block the game's
 * pointer. Input and visibility changes therefore need a step before the pointer checks that
 * follow them, while hiding a tool must already stop the drawing without one.
 */
#include "engine/devtools/DevToolsSystem.h"

#include "engine/core/Log.h"
#include "engine/core/PointerBlockers.h"
#include "engine/devtools/DevToolsWindow.h"
#include "engine/devtools/LogConsole.h"
#include "engine/devtools/PerformanceOverlay.h"
#include "tests/engine/devtools/DevToolsFixture.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <imgui.h>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

using volleytest::DevToolsTest;
using volleytest::RecordingDevice;

// The pixel rectangle (bottom-left origin) that a draw's vertices cover on an 800 x 600 screen.
UiClipRect Covered(const RecordingDevice::Draw& draw, int width, int height) {
    // Starts inside out so that the first vertex sets both corners. A draw with no vertices would
    // leave these values in place, so callers pass draws that have some.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const UiVertex& v : draw.vertices) {
        const glm::vec4 clip = draw.viewProjection * glm::vec4(v.position, 1.f);
        // Dividing by w gives device coordinates from -1 to 1; halving and adding 0.5 maps them to
        // 0..1, then to pixels. On a width of 800, x = 0 lands on pixel 400.
        const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(width, height);
        lo = glm::min(lo, pixel);
        hi = glm::max(hi, pixel);
    }
    return {static_cast<int>(lo.x), static_cast<int>(lo.y), static_cast<int>(hi.x - lo.x),
            static_cast<int>(hi.y - lo.y)};
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one covering x
// 0 to 10 misses one that starts at 10.
bool Overlap(const UiClipRect& a, const UiClipRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST_F(DevToolsTest, AnOverlayObjectDrawsOnlyWhileItIsActive) {
    SceneObject& object = world_.CreateObject("Console");
    // Switched off before the component is added, so the console is never active and nothing has
    // yet given ImGui a reason to start.
    object.SetActive(false);
    object.AddComponent<LogConsole>();
    world_.Step(1);
    EXPECT_TRUE(Render().empty()) << "an overlay that starts switched off";
    EXPECT_FALSE(world_.Service<DevToolsSystem>().HasContext()) << "no ImGui until a tool is shown";

    object.SetActive(true);
    world_.Step(1);
    const auto& shown = Render();
    ASSERT_FALSE(shown.empty());
    const GlyphAtlasPixels atlas = world_.Service<DevToolsSystem>().Atlas();
    for (const RecordingDevice::Draw& draw : shown) {
        EXPECT_EQ(draw.vertices.size() % 3, 0u) << "whole triangles";
        EXPECT_EQ(draw.atlasId, atlas.id);
        // The atlas holds one byte per pixel, so its byte count is its side squared.
        EXPECT_EQ(draw.atlasBytes, static_cast<size_t>(draw.atlasSize) * static_cast<size_t>(draw.atlasSize));
        ASSERT_TRUE(draw.clip);
    }
    EXPECT_NE(atlas.id, 0u);

    // Switched off between frames: Render must not draw the frame built while it was on.
    object.SetActive(false);
    // No step lies between the switch and this call, so the frame built earlier is still there to
    // be drawn by mistake.
    EXPECT_TRUE(Render().empty());
    world_.Step(1);
    EXPECT_TRUE(Render().empty());

    object.SetActive(true);
    world_.Step(1);
    EXPECT_FALSE(Render().empty()) << "switched on again";
}

TEST_F(DevToolsTest, EachShownToolAddsItsWindowAndADisabledComponentHidesIt) {
    LogConsole& console = world_.Add<LogConsole>("Console");
    PerformanceOverlay& performance = world_.Add<PerformanceOverlay>("Performance");
    world_.Step(2); // a window sized to its contents shows from its second frame
    EXPECT_EQ(performance.Readings().frameSeconds, world_.GetTime().unscaledDeltaTime);
    Render();
    // Vertex totals stand in for what is on screen: fewer than this means a window has gone, and a
    // total above zero means one is left.
    const size_t both = device_->Vertices();
    EXPECT_EQ(world_.Service<DevToolsSystem>().ShownWindows(), 2u);

    performance.SetEnabled(false);
    world_.Step(1);
    Render();
    const size_t consoleOnly = device_->Vertices();
    EXPECT_LT(consoleOnly, both);
    EXPECT_GT(consoleOnly, 0u);

    console.SetEnabled(false);
    performance.SetEnabled(true);
    world_.Step(2);
    Render();
    EXPECT_GT(device_->Vertices(), 0u);
    // The performance window alone is expected to differ in size from the console alone, which
    // tells the two apart when each is the only one shown.
    EXPECT_NE(device_->Vertices(), consoleOnly);
    EXPECT_EQ(world_.Service<DevToolsSystem>().ShownWindows(), 1u);
}

TEST_F(DevToolsTest, ClipRectanglesReachTheDeviceInBottomLeftPixels) {
    world_.Add<LogConsole>("Console");
    // Far more lines than the window can show, so the list has to scroll and clip its rows.
    for (int i = 0; i < 200; ++i)
        Log::Info("line " + std::to_string(i));
    world_.Step(2);
    const auto& draws = Render();
    ASSERT_FALSE(draws.empty());
    // The console sits over the lower 45% of the screen: in bottom-left pixels its triangles lie low,
    // and so do the clip rectangles tighter than the whole screen (its scrolling list's).
    const int consoleTop = static_cast<int>(kHeight * 0.45f) + 1;
    const UiClipRect screen{0, 0, kWidth, kHeight};
    int tighter = 0;
    for (const RecordingDevice::Draw& draw : draws) {
        ASSERT_TRUE(draw.clip);
        const UiClipRect& c = *draw.clip;
        EXPECT_FALSE(c.Empty());
        EXPECT_GE(c.x, 0);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.x + c.width, kWidth);
        EXPECT_LE(c.y + c.height, kHeight);
        const UiClipRect covered = Covered(draw, kWidth, kHeight);
        EXPECT_LE(covered.y + covered.height, consoleTop) << "the projection turns ImGui's y down into y up";
        EXPECT_TRUE(Overlap(covered, c)) << "the triangles are where their clip rectangle is";
        // Draws clipped to the whole screen say nothing about the direction of y, so only the
        // tighter ones are checked here and counted, to prove that there were some.
        if (c != screen) {
            ++tighter;
            EXPECT_LE(c.y + c.height, consoleTop) << "clip rectangles count y up from the bottom";
        }
    }
    EXPECT_GT(tighter, 0) << "the scrolling list clips more tightly than the screen";
}

// Draws one unclipped triangle where it is called.
class MarkerOverlay final : public RenderOverlay {
public:
    void DrawOverlay(World&, RenderDevice& device, glm::ivec2) override {
        const UiVertex triangle[3];
        // Passing no clip rectangle is what marks this draw, because draws from the tools carry
        // one.
        device.DrawUi(glm::mat4(1.f), false, triangle, GlyphAtlasPixels{}, std::nullopt);
    }
};

TEST_F(DevToolsTest, TheToolsDrawOverOverlaysAddedAfterThem) {
    world_.Add<LogConsole>("Console");
    MarkerOverlay marker;
    RenderSystem& render = world_.Service<RenderSystem>();
    // Added after the console exists, so plain order of adding would put the marker on top of the
    // tools.
    render.AddOverlay(marker); // as the interface does when its first canvas appears
    world_.Step(1);
    const auto& draws = Render();
    ASSERT_GT(draws.size(), 1u);
    EXPECT_FALSE(draws.front().clip) << "the marker comes first";
    EXPECT_TRUE(
        std::all_of(draws.begin() + 1, draws.end(), [](const auto& d) { return d.clip.has_value(); }));
    // The marker is a local and the world outlives the test body, so it must be taken out before
    // it is destroyed.
    render.RemoveOverlay(marker);
}

TEST_F(DevToolsTest, HeadlessFramesFeedThePointerToTheTools) {
    LogConsole& console = world_.Add<LogConsole>("Console");
    DevToolsSystem& tools = world_.Service<DevToolsSystem>();
    struct Case {
        glm::vec2 pointer; // bottom-left origin, as the engine's input
        bool overTools;
    };
    const Case cases[] = {
        {{400.f, 100.f}, true},  // inside the console at the bottom
        {{400.f, 500.f}, false}, // the top of the screen, where nothing is
        {{5.f, 100.f}, false},   // left of the console's margin
    };
    for (const Case& c : cases) {
        world_.Input().SetMousePosition(c.pointer);
        // Two steps let the window take its place and ImGui find out which window is under the new
        // position.
        world_.Step(2);
        EXPECT_EQ(tools.WantsPointer(), c.overTools) << c.pointer.x << ", " << c.pointer.y;
    }
    // Puts the pointer back over the console first, so that the last check sees the answer change
    // from true to false.
    world_.Input().SetMousePosition(cases[0].pointer);
    world_.Step(1);
    ASSERT_TRUE(tools.WantsPointer());
    console.Owner().SetActive(false);
    world_.Step(1);
    EXPECT_FALSE(tools.WantsPointer()) << "a hidden console takes no pointer";
}

TEST_F(DevToolsTest, TwoConsolesGetAWindowEach) {
    world_.Add<LogConsole>("Console");
    world_.Step(1);
    Render();
    const size_t one = device_->Vertices();
    world_.Add<LogConsole>("Second console");
    world_.Step(1);
    Render();
    // With an equal title both consoles would write into one window and the total would grow
    // little. A second window should nearly double it, so the limit sits halfway: if one console
    // takes 1000 vertices, two must take more than 1500.
    EXPECT_GT(device_->Vertices(), one * 3 / 2) << "a second window, not a second set of rows in the first";
}

// A tool whose contents fail halfway, with a child region left open.
class FailingWindow final : public DevToolsWindow {
public:
    const char* Title() const override { return "Failing"; }
    DevToolsPlacement DefaultPlacement(glm::vec2) const override { return {{10.f, 10.f}, {200.f, 100.f}}; }
    void BuildContents(World&) override {
        // Neither this child region nor the pushed id is closed before the throw, so the code that
        // catches it has to unwind ImGui's stacks before the next window can be built.
        ImGui::BeginChild("inner");
        ImGui::PushID("open");
        throw std::runtime_error("contents failed");
    }
};

TEST_F(DevToolsTest, AWindowThatThrowsIsLoggedAndTheFrameStillCompletes) {
    // Created before the window so that the message from its first failing frame is captured.
    LogCapture log;
    world_.Add<FailingWindow>("Failing");
    world_.Add<LogConsole>("Console");
    // Several frames, so that state left open by one failure would also show up in the next frame.
    world_.Step(3);
    EXPECT_TRUE(log.Contains("contents failed"));
    EXPECT_FALSE(Render().empty()) << "the console after it still draws";
}

TEST(DevToolsWorldsTest, EachWorldHasItsOwnContextAndLeavesNoneCurrent) {
    // The second run proves that a world can start its tools again after an earlier world, with
    // its own context, has been destroyed.
    for (int run = 0; run < 2; ++run) {
        {
            TestWorld world;
            auto device = std::make_unique<RecordingDevice>();
            // Bound before the unique_ptr is moved away; the device stays in the world's render
            // system, so this is used only inside the block.
            RecordingDevice& recorder = *device;
            world.Service<RenderSystem>().SetDevice(std::move(device));
            world.Add<PerformanceOverlay>("Performance");
            world.Step(2);
            world.Service<RenderSystem>().Render(world);
            EXPECT_FALSE(recorder.draws.empty()) << "run " << run;
            EXPECT_EQ(ImGui::GetCurrentContext(), nullptr) << "the tools restore ImGui's current context";
        }
        // Checked again once the world is gone, since destroying a context must not leave it
        // current either.
        EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    }
}

TEST_F(DevToolsTest, ThePointerIsBlockedOverAShownWindowOnly) {
    SceneObject& object = world_.CreateObject("Console");
    object.AddComponent<LogConsole>();
    world_.Step(1);
    const PointerBlockers& blockers = world_.Service<PointerBlockers>();
    // The console lies along the bottom of the screen (pixels from the bottom-left), under the middle.
    struct Case {
        glm::vec2 at;
        bool blocked;
    };
    // The points lie inside the console, near its lower left corner, above it, and in the narrow
    // margin at its left.
    const Case cases[] = {{{400, 100}, true}, {{20, 20}, true}, {{400, 500}, false}, {{2, 100}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(blockers.BlocksAt(c.at), c.blocked) << c.at.x << ", " << c.at.y;
    object.SetActive(false);
    world_.Step(1);
    EXPECT_FALSE(blockers.BlocksAt({400, 100})) << "a hidden tool lets the game have the screen";

    // The performance overlay lies in the top-right corner and takes no input.
    world_.Add<PerformanceOverlay>("Overlay");
    // 30 pixels in from both edges, at (770, 570), which is within the overlay's corner.
    world_.Input().SetMousePosition({kWidth - 30.f, kHeight - 30.f});
    world_.Step(2);
    // Makes sure the overlay really is up, since the two checks below would also pass with no
    // window at all.
    ASSERT_EQ(world_.Service<DevToolsSystem>().ShownWindows(), 1u);
    EXPECT_FALSE(blockers.BlocksAt({kWidth - 30.f, kHeight - 30.f})) << "a read-out lets presses through";
    EXPECT_FALSE(world_.Service<DevToolsSystem>().WantsPointer());
}

} // namespace
} // namespace engine
