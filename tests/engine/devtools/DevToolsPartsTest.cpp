/*
 * Checks small pieces of the developer tools by calling them directly with values, without a
 * running world: a bounded history of frame times, the resident memory read from a statm text, the
 * conversion of ImGui draw data into the engine's clip rectangles and UI vertices, and the scale
 * of the tools. Several of the tests loop over a table of inputs and expected results, where an
 * edge case is one more row.
 */
#include "engine/devtools/DevToolsSystem.h"
#include "engine/devtools/FrameTimeHistory.h"
#include "engine/devtools/ImGuiGeometry.h"
#include "engine/devtools/ResidentMemory.h"

#include <glm/common.hpp>
#include <glm/vector_relational.hpp>
#include <gtest/gtest.h>
#include <imgui_internal.h>
#include <limits>
#include <optional>
#include <string>

namespace engine {
namespace {

TEST(FrameTimeHistoryTest, KeepsTheNewestValuesInOrder) {
    FrameTimeHistory history(3);
    EXPECT_EQ(history.Average(), 0.f) << "empty";
    for (float v : {1.f, 2.f, 3.f, 4.f, 5.f})
        history.Push(v);
    // Five pushes into a capacity of 3 drop 1 and 2. What is left is 3, 4, 5 with the oldest at
    // index 0, and the average is 12 / 3 = 4.
    ASSERT_EQ(history.Size(), 3u);
    EXPECT_EQ(history.At(0), 3.f);
    EXPECT_EQ(history.At(2), 5.f);
    EXPECT_EQ(history.At(3), 0.f) << "past the end";
    EXPECT_EQ(history.Latest(), 5.f);
    EXPECT_FLOAT_EQ(history.Average(), 4.f);
    EXPECT_EQ(history.Max(), 5.f);

    history.SetCapacity(2);
    EXPECT_EQ(history.Size(), 2u);
    EXPECT_EQ(history.At(0), 4.f) << "shrinking keeps the newest";
    // Growing makes room but brings nothing back: 4 and 5 are still held, and the push makes it
    // three values.
    history.SetCapacity(4);
    history.Push(6.f);
    EXPECT_EQ(history.Size(), 3u);
    EXPECT_EQ(history.At(0), 4.f);
    EXPECT_EQ(history.Latest(), 6.f);
    // A capacity of zero is raised to one, so the newest value can still be read.
    history.SetCapacity(0);
    EXPECT_EQ(history.Capacity(), 1u);
    EXPECT_EQ(history.Latest(), 6.f);
}

TEST(ResidentMemoryTest, ParsesTheResidentPagesOfStatm) {
    struct Case {
        std::string statm;
        std::optional<int64_t> bytes;
    };
    // The result is the second number times the page size: 678 * 4096 = 2777088 bytes. The first
    // number is not used but must still parse, as "abc 678" shows. In the last row 2^52 * 2^12 =
    // 2^64, which is beyond a signed 64-bit integer.
    const Case cases[] = {
        {"12345 678 90 1 0 2 0\n", 678 * 4096},
        {"  1   2", 2 * 4096},
        {"12345", std::nullopt},
        {"", std::nullopt},
        {"12345 -3 1", std::nullopt},
        {"12345 67x 1", std::nullopt},
        {"abc 678", std::nullopt},
        {"1 99999999999999999999", std::nullopt},
        {"1 4503599627370496", std::nullopt}, // 2^52 pages would overflow in bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResidentMemory::Parse(c.statm, 4096), c.bytes) << '"' << c.statm << '"';
    EXPECT_EQ(ResidentMemory::Parse("1 2", 0), std::nullopt);
}

TEST(ResidentMemoryTest, ReadsThisProcess) {
    const std::optional<int64_t> bytes = ResidentMemory::Read();
    ASSERT_TRUE(bytes);
    // Only a lower bound of 1 MiB is checked, because the real figure differs from run to run.
    EXPECT_GT(*bytes, 1 << 20);
    EXPECT_EQ(ResidentMemory::Read("/nonexistent/statm"), std::nullopt);
}

TEST(ImGuiGeometryTest, ClipRectanglesBecomeBottomLeftPixelsCutToTheDrawable) {
    struct Case {
        glm::vec4 clip;      // x1, y1, x2, y2, y down
        glm::vec2 display;   // ImGui's display size
        glm::ivec2 drawable; // the device's pixels
        UiClipRect expected;
    };
    // The y axis is turned over and both axes are scaled by drawable over display. In the second
    // row the bottom edge is 600 - 70 = 530 and the height 70 - 20 = 50. With a display of 400 by
    // 300 the factor is 2, so x is 20, the bottom edge 600 - 140 = 460 and the size 200 by 100.
    const Case cases[] = {
        {{0, 0, 800, 600}, {800, 600}, {800, 600}, {0, 0, 800, 600}},
        {{10, 20, 110, 70}, {800, 600}, {800, 600}, {10, 530, 100, 50}},  // near the top
        {{-50, 550, 100, 700}, {800, 600}, {800, 600}, {0, 0, 100, 50}},  // over two edges
        {{10, 20, 110, 70}, {400, 300}, {800, 600}, {20, 460, 200, 100}}, // a denser drawable
        {{900, 0, 1000, 100}, {800, 600}, {800, 600}, {}},                // off screen
        {{100, 100, 100, 200}, {800, 600}, {800, 600}, {}},               // no width
        {{0, 0, 10, 10}, {0, 0}, {800, 600}, {}},                         // no display yet
    };
    for (const Case& c : cases) {
        const UiClipRect r = ImGuiGeometry::ClipToPixels(c.clip, {0, 0}, c.display, c.drawable);
        EXPECT_EQ(r, c.expected) << c.clip.x << "," << c.clip.y << "," << c.clip.z << "," << c.clip.w;
    }
    // An unbounded clip has to give the whole drawable. Converting infinity to an integer is
    // undefined in C++, so the cut must happen while the values are still floats.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(ImGuiGeometry::ClipToPixels({-inf, -inf, inf, inf}, {0, 0}, {800, 600}, {800, 600}),
              (UiClipRect{0, 0, 800, 600}));
}

TEST(ImGuiGeometryTest, IndexedVerticesBecomeTrianglesWithTheirColoursAndScaledUvs) {
    // The draw list is filled by hand on its own shared data, so no ImGui frame has to run.
    ImDrawListSharedData shared;
    ImDrawList list(&shared);
    list.VtxBuffer.resize(4);
    const ImU32 colors[4] = {IM_COL32(255, 0, 0, 255), IM_COL32(0, 255, 0, 128), IM_COL32(0, 0, 255, 0),
                             IM_COL32(51, 102, 153, 204)};
    for (int i = 0; i < 4; ++i)
        list.VtxBuffer[i] = ImDrawVert{ImVec2(float(i), float(10 * i)), ImVec2(0.5f, 1.f), colors[i]};
    // With four vertices, index 9 is out of range. Its triangle gives no vertices at all, since a
    // partial one would shift the corners of whatever followed.
    const ImDrawIdx indices[] = {0, 1, 2, 2, 3, 0, 3, 9, 0}; // the last triangle names a missing vertex
    for (ImDrawIdx i : indices)
        list.IdxBuffer.push_back(i);
    ImDrawCmd command;
    command.ElemCount = 9;

    std::vector<UiVertex> out;
    ImGuiGeometry::AppendTriangles(list, command, {1.f, 0.25f}, out);
    ASSERT_EQ(out.size(), 6u) << "the bad triangle is dropped whole";
    // Output 4 comes from the fifth index, which is 3, and vertex 3 was placed at (3, 30).
    EXPECT_EQ(out[4].position, glm::vec3(3, 30, 0));
    EXPECT_EQ(out[0].uv, glm::vec2(0.5f, 0.25f));
    EXPECT_EQ(out[0].shade, static_cast<float>(UiShade::Glyph)) << "solid shapes sample the white texel";
    const auto near = [](glm::vec4 a, glm::vec4 b) {
        return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-6f)));
    };
    EXPECT_TRUE(near(out[1].color, {0, 1, 0, 128.f / 255.f}));
    EXPECT_TRUE(near(out[4].color, {0.2f, 0.4f, 0.6f, 0.8f})) << "8-bit channels become 0..1";

    // The command now reads the three indices from position 6 on and adds 1 to each, so 0, 1, 2
    // name vertices 1, 2, 3 and the first output is at (1, 10).
    command.IdxOffset = 6;
    command.VtxOffset = 1;
    command.ElemCount = 3;
    list.IdxBuffer[6] = 0;
    list.IdxBuffer[7] = 1;
    list.IdxBuffer[8] = 2;
    out.clear();
    ImGuiGeometry::AppendTriangles(list, command, {1.f, 1.f}, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].position, glm::vec3(1, 10, 0)) << "indices count from the command's vertex offset";

    // Counted from position 6, thirty indices would run past the nine in the buffer, so the
    // command is skipped as a whole rather than cut short.
    command.ElemCount = 30; // more than the buffer holds
    out.clear();
    ImGuiGeometry::AppendTriangles(list, command, {1.f, 1.f}, out);
    EXPECT_TRUE(out.empty());
}

TEST(DevToolsScaleTest, DenseScreensScaleTheToolsUpAsFarAsTheWidthHoldsALineOfText) {
    struct Case {
        float dpi, width, scale;
    };
    // At 400 dpi, doubling the width from 540 to 1080 doubles the scale from 1.25 to 2.5, so on
    // the narrower screen the width is the limit. The first and last rows pin the bounds of 1 and
    // 4.
    const Case cases[] = {
        {96.f, 1920.f, 1.f},   // a desktop: never below the font's own size
        {160.f, 540.f, 1.f},   // a phone's shape in a desktop window
        {400.f, 540.f, 1.25f}, // the same window on a dense screen: 48 columns across
        {400.f, 1080.f, 2.5f}, // a phone
        {800.f, 8000.f, 4.f},  // the most it grows
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DevToolsSystem::ToolScale(c.dpi, c.width), c.scale) << c.dpi << " dpi, " << c.width;
}

} // namespace
} // namespace engine
