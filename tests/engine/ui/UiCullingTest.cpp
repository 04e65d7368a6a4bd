#include "UiFixture.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRenderer.h"

#include <gtest/gtest.h>
#include <string>

namespace volleytest {
namespace {

// Graphics out of sight (off the 800 x 600 screen, or outside their mask) are left out of the
// interface's mesh; what can still be seen, a label's text running past its rect among it, is drawn.
class UiCullingTest : public UiTest {
protected:
    size_t VerticesDrawn() {
        size_t count = 0;
        for (const auto& batch : engine::UiRenderer::Build(world_, {800, 600}))
            count += batch.mesh.vertices.size();
        return count;
    }
    // The vertices one graphic adds to the frame.
    size_t VerticesOf(engine::Graphic& graphic) {
        graphic.SetEnabled(false);
        const size_t without = VerticesDrawn();
        graphic.SetEnabled(true);
        return VerticesDrawn() - without;
    }
    engine::UiImage& Image(const std::string& name, glm::vec2 at, glm::vec2 size,
                           engine::SceneObject* parent = nullptr) {
        return MakeRect(name, parent, {0, 0}, {0, 0}, {0, 0}, at, size)
            .Owner()
            .AddComponent<engine::UiImage>();
    }
};

TEST_F(UiCullingTest, WhatIsOutOfSightIsNotDrawnAndWhatCanBeSeenIs) {
    struct Case {
        std::string name;
        glm::vec2 at;
        bool drawn;
    };
    const Case images[] = {
        {"on the screen", {100, 100}, true},
        {"across the right edge", {780, 100}, true},
        {"just past the right edge", {801, 100}, false},
        {"below the screen", {100, -60}, false},
        {"a page to the left", {-900, 100}, false},
    };
    for (const Case& c : images) {
        engine::UiImage& image = Image(c.name, c.at, {50, 50});
        world_.Step(1);
        EXPECT_EQ(VerticesOf(image) > 0, c.drawn) << c.name;
        image.Owner().SetActive(false);
    }

    // A label whose rect is off the screen but whose text runs back onto it.
    engine::RichTextLabel& label = MakeRect("Label", nullptr, {0, 0}, {0, 0}, {0, 0}, {-60, 300}, {50, 40})
                                       .Owner()
                                       .AddComponent<engine::RichTextLabel>();
    label.FontSize = 30.f;
    label.SetText("a line of text that runs past its rect");
    world_.Step(1);
    EXPECT_GT(VerticesOf(label), 0u) << "text running onto the screen";
    label.GetRectTransform().SetAnchoredPosition({-2000, 300});
    world_.Step(1);
    EXPECT_EQ(VerticesOf(label), 0u) << "text far off the screen";

    // Under a mask, out of the mask's window though on the screen.
    engine::UiImage& window = Image("Window", {300, 200}, {200, 100});
    window.Owner().AddComponent<engine::RectMask>();
    engine::UiImage& inside = Image("Inside", {20, 20}, {50, 50}, &window.Owner());
    engine::UiImage& outside = Image("Outside", {20, 300}, {50, 50}, &window.Owner());
    world_.Step(1);
    EXPECT_GT(VerticesOf(inside), 0u);
    EXPECT_EQ(VerticesOf(outside), 0u) << "on the screen, but outside its mask";
}

} // namespace
} // namespace volleytest
