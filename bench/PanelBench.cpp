/*
 * Times one frame of a canvas full of panels and, as a baseline, one frame of a world holding just
 * an empty canvas. Both run headless through TestWorld, and setup stays outside the timed loops.
 * Subtracting the second figure from the first leaves roughly what the panels, their components
 * and the manager add.
 */
#include "engine/animation/Animator.h"
#include "engine/platform/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "src/panels/PanelManager.h"
#include "src/panels/ZelPanel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 200 panels (20 groups of a parent with 9 children), 20 of them kept opening and closing.
void BM_PanelEngineFrame(benchmark::State& state) {
    engine::TestWorld world;
    engine::SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    std::vector<arcade::ZelPanel*> moving;
    for (int g = 0; g < 20; ++g) {
        engine::SceneObject& group = world.CreateObject("Group", &canvas);
        group.AddComponent<engine::RectTransform>();
        group.AddComponent<engine::CanvasGroup>();
        group.AddComponent<engine::Animator>();
        auto& parent = group.AddComponent<arcade::ZelPanel>();
        parent.PanelType = arcade::PanelType::Independent;
        // Only the 20 group parents are collected, so the 180 children are never toggled directly.
        moving.push_back(&parent);
        for (int c = 0; c < 9; ++c) {
            engine::SceneObject& child = world.CreateObject("Child", &group);
            child.AddComponent<engine::RectTransform>();
            child.AddComponent<engine::CanvasGroup>();
            child.AddComponent<engine::Animator>();
            child.AddComponent<arcade::ZelPanel>().PanelType = arcade::PanelType::Independent;
        }
    }
    world.Add<arcade::PanelManager>("Panel Manager");
    // These steps run before timing starts, so first-frame work of the new objects stays out of
    // the figure.
    world.Step(30);
    // Counting from 0 makes the first timed frame toggle, then frames 10, 20 and so on; the
    // toggles are timed too.
    int frame = 0;
    for (auto _ : state) {
        // Each moving panel turns round every 10 frames, so it never rests.
        if (frame++ % 10 == 0)
            for (arcade::ZelPanel* p : moving)
                p->Toggle();
        world.Frame();
    }
    // Written by hand as 20 * (1 + 9), so it must change with the loop bounds above.
    state.counters["panels"] = 200;
    state.counters["animating"] = static_cast<double>(moving.size());
}
BENCHMARK(BM_PanelEngineFrame)->Unit(benchmark::kMicrosecond);

// The same frame with nothing but the world, to separate the engine's own cost.
void BM_EmptyFrame(benchmark::State& state) {
    engine::TestWorld world;
    world.CreateObject("Canvas").AddComponent<engine::Canvas>();
    for (auto _ : state)
        world.Frame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

} // namespace
