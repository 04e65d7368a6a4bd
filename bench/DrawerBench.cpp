// A frame of a menu drawer built from the framework's widgets, drawn to the Null device on a phone-sized
// screen: a draggable panel open along the bottom, holding a free-scrolling carousel of 20 pages, each
// page a vertical carousel of 30 rows (an image and a label each) behind its own gesture capturer and
// events propagator, as a page of a themes tab nests a list in a strip. The coasting case keeps the
// strip moving: every 20 frames it is flung again, each time the other way, and it never snaps.
#include "engine/animation/Animator.h"
#include "engine/core/FramePhaseTimer.h"
#include "engine/platform/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiImage.h"
#include "src/gestures/ZelGestureCapturer.h"
#include "src/panels/PanelManager.h"
#include "src/panels/ZelDraggableContent.h"
#include "src/widgets/ZelCarousel.h"
#include "src/widgets/ZelEventsPropagator.h"

#include <benchmark/benchmark.h>
#include <stdexcept>
#include <string>

using namespace engine;

namespace {

constexpr int kPages = 20;
constexpr int kRows = 30;
constexpr glm::vec2 kScreen{1080.f, 1920.f};

RectTransform& Rect(TestWorld& world, const std::string& name, SceneObject& parent, glm::vec2 centre,
                    glm::vec2 size) {
    SceneObject& o = world.CreateObject(name, &parent);
    RectTransform& rect = o.AddComponent<RectTransform>();
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    return rect;
}

// A carousel panel on `o` (inactive while it is built), capturing drags along its own direction; its
// items go under the returned content.
arcade::ZelCarousel& Carousel(TestWorld& world, SceneObject& o, arcade::ControlType control) {
    o.AddComponent<UiImage>();
    o.AddComponent<CanvasGroup>();
    o.AddComponent<Animator>();
    o.AddComponent<arcade::ZelGestureCapturer>();
    arcade::ZelCarousel& carousel = o.AddComponent<arcade::ZelCarousel>();
    carousel.ControlType = control;
    carousel.CarouselType = arcade::CarouselType::FreeScrolling;
    carousel.PanelType = arcade::PanelType::Independent;
    carousel.PanelProperties.OnAwake = true;
    carousel.Content = Ref<RectTransform>(&Rect(world, "Content", o, glm::vec2(0.f), glm::vec2(100.f)));
    return carousel;
}

struct Drawer {
    TestWorld world{TestWorldOptions{.renderFrames = true}};
    arcade::ZelPanel* drawer = nullptr;
    arcade::ZelCarousel* pages = nullptr;

    Drawer() {
        world.Input().SetScreenSize(kScreen);
        world.Step(1);
        SceneObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();

        // The drawer slides 1,200 pixels up from below the screen's bottom edge.
        RectTransform& rect = Rect(world, "Drawer", canvas, {540.f, 600.f}, {1080.f, 1200.f});
        SceneObject& o = rect.Owner();
        o.SetActive(false);
        rect.SetAnchorMin(glm::vec2(0.f));
        rect.SetAnchorMax(glm::vec2(0.f));
        o.AddComponent<UiImage>();
        auto& content = o.AddComponent<arcade::ZelDraggableContent>();
        drawer = &o.AddComponent<arcade::ZelPanel>();
        drawer->PanelType = arcade::PanelType::Independent;
        drawer->PanelProperties.OnAwake = true;
        drawer->Movement.DraggableContent = Ref<arcade::ZelDraggableContent>(&content);
        SceneObject& from = world.CreateObject("Drawer From", &canvas);
        SceneObject& to = world.CreateObject("Drawer To", &canvas);
        from.GetTransform().SetPosition({540.f, -600.f, 0.f});
        to.GetTransform().SetPosition({540.f, 600.f, 0.f});
        drawer->Movement.DragFrom = Ref<SceneObject>(&from);
        drawer->Movement.DragTo = Ref<SceneObject>(&to);
        drawer->Movement.DragFromAnchor = Ref<SceneObject>(&o);
        drawer->Movement.DragToAnchor = Ref<SceneObject>(&o);

        SceneObject& strip = Rect(world, "Pages", o, {0.f, -50.f}, {1080.f, 1000.f}).Owner();
        pages = &Carousel(world, strip, arcade::ControlType::Horizontal);
        for (int p = 0; p < kPages; ++p) {
            SceneObject& page = Rect(world, "Page " + std::to_string(p), pages->Content->Owner(),
                                     {1000.f * float(p), 0.f}, {900.f, 1000.f})
                                    .Owner();
            page.AddComponent<arcade::ZelEventsPropagator>();
            arcade::ZelCarousel& list = Carousel(world, page, arcade::ControlType::Vertical);
            list.GetComponent<arcade::ZelGestureCapturer>()->CaptureType = arcade::GestureType::Vertical;
            for (int r = 0; r < kRows; ++r) {
                RectTransform& row = Rect(world, "Row " + std::to_string(r), list.Content->Owner(),
                                          {0.f, -110.f * float(r)}, {860.f, 100.f});
                row.Owner().AddComponent<UiImage>();
                RectTransform& label = Rect(world, "Label", row.Owner(), glm::vec2(0.f), glm::vec2(0.f));
                label.SetAnchorMin(glm::vec2(0.f));
                label.SetAnchorMax(glm::vec2(1.f));
                RichTextLabel& text = label.Owner().AddComponent<RichTextLabel>();
                text.FontSize = 40.f;
                text.RaycastTarget = false;
                text.SetText("Theme " + std::to_string(p + 1) + " <color=#ffd040>row " + std::to_string(r + 1) +
                             "</color>");
            }
        }
        o.SetActive(true);
        world.Add<arcade::PanelManager>("Panel Manager");
        world.Step(120);
        if (!drawer->IsOpened() || !pages->Path())
            throw std::runtime_error("the drawer did not open or its carousel has no path");
    }

    void Fling(float velocity) {
        pages->SnapReaction = 0.f; // coast, never snap
        pages->SetState(arcade::CarouselState::Released);
        pages->Velocity = velocity;
    }
};

// Where the frames' time went, by the World's phase timer: the widgets' own work (pointer events,
// updates, the panels' animation), the layout of the rectangles they moved, and the drawing.
struct Split {
    double widgets = 0.0, layout = 0.0, render = 0.0;
    int frames = 0;

    void Add(const FramePhaseTimes& t) {
        widgets += 1e3 * (t[FramePhase::Input] + t[FramePhase::Update] + t[FramePhase::Advance] +
                          t[FramePhase::LateUpdate]);
        layout += 1e3 * t[FramePhase::Layout];
        render += 1e3 * t[FramePhase::Render];
        ++frames;
    }
    void Report(benchmark::State& state) const {
        const double n = frames > 0 ? frames : 1;
        state.counters["widgets_ms"] = widgets / n;
        state.counters["layout_ms"] = layout / n;
        state.counters["render_ms"] = render / n;
        state.counters["rows"] = kPages * kRows;
    }
};

void BM_DrawerCarouselCoasting(benchmark::State& state) {
    Drawer menu;
    Split split;
    int frame = 0;
    float direction = 1.f;
    for (auto _ : state) {
        if (frame++ % 20 == 0) {
            menu.Fling(0.03f * direction);
            direction = -direction;
        }
        menu.world.Frame();
        split.Add(menu.world.LastFramePhases());
    }
    if (menu.pages->State() != arcade::CarouselState::Released)
        state.SkipWithError("the strip stopped coasting");
    split.Report(state);
}
BENCHMARK(BM_DrawerCarouselCoasting)->Unit(benchmark::kMicrosecond);

// The same menu at rest, to separate what the motion costs.
void BM_DrawerCarouselAtRest(benchmark::State& state) {
    Drawer menu;
    Split split;
    for (auto _ : state) {
        menu.world.Frame();
        split.Add(menu.world.LastFramePhases());
    }
    split.Report(state);
}
BENCHMARK(BM_DrawerCarouselAtRest)->Unit(benchmark::kMicrosecond);

} // namespace
