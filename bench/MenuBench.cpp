// Frames of the touch widgets at work, drawn to the Null device: a carousel of 20 pages coasting, each
// page a masked list of 30 rows (a swatch and a label), as the game's themes menu builds them; and the
// game's own menu open on its themes with the carousel turning page after page.
#include "engine/platform/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "engine/animation/Animator.h"
#include "src/panels/PanelManager.h"
#include "src/widgets/ZelCarousel.h"
#include "src/widgets/ZelEventsPropagator.h"
#include "src/widgets/ZelGestureCapturer.h"
#include "src/widgets/ZelScrollList.h"

#include <benchmark/benchmark.h>
#include <string>

using namespace engine;

namespace {

constexpr int kPages = 20;
// Rows per page, so the strip holds 600 rows in all, each made of three objects: the row, its
// swatch and its label.
constexpr int kRows = 30;

// With equal anchors the size is the rectangle's own; with anchors spread apart it is added to the
// span between them, so a negative size insets the rectangle from its parent.
RectTransform& Rect(SceneObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                    glm::vec2 size) {
    auto& rect = o.AddComponent<RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

void Page(TestWorld& world, SceneObject& content, int index) {
    SceneObject& page = world.CreateObject("Page " + std::to_string(index), &content);
    // Pages stand exactly their own width apart, so neighbours touch: page 3 is centred at 3000
    // and reaches from 2500 to 3500.
    Rect(page, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {1000.f * float(index), 0.f}, {1000.f, 1200.f});
    SceneObject& name = world.CreateObject("Name", &page);
    Rect(name, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 90});
    name.AddComponent<RichTextLabel>().SetText("Theme " + std::to_string(index));
    SceneObject& list = world.CreateObject("List", &page);
    // Stretched over the 1200-high page, the list is 1200 - 100 = 1100 high. Moving its centre
    // down by 50 puts all of the inset at the top, where the 90-high name sits.
    Rect(list, {0, 0}, {1, 1}, glm::vec2(0.5f), {0, -50}, {0, -100});
    list.AddComponent<UiImage>();
    list.AddComponent<RectMask>();
    list.AddComponent<volley::ZelGestureCapturer>().CaptureType = volley::GestureType::Vertical;
    list.AddComponent<volley::ZelEventsPropagator>();
    auto& scroll = list.AddComponent<volley::ZelScrollList>();
    SceneObject& column = world.CreateObject("Column", &list);
    auto& columnRect = Rect(column, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    auto& group = column.AddComponent<VerticalLayoutGroup>();
    group.Spacing = 10.f;
    group.ChildForceExpandHeight = false;
    // The column starts with no height and takes it from its rows: 30 of 90 plus 29 gaps of 10
    // make 2990, far more than the 1100 the list shows, so most rows lie outside the mask.
    column.AddComponent<ContentSizeFitter>().VerticalFit = FitMode::PreferredSize;
    scroll.Content = Ref<RectTransform>(&columnRect);
    for (int r = 0; r < kRows; ++r) {
        SceneObject& row = world.CreateObject("Row", &column);
        Rect(row, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 90});
        row.AddComponent<LayoutElement>().Preferred = {0.f, 90.f};
        SceneObject& swatch = world.CreateObject("Swatch", &row);
        Rect(swatch, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {150, 70});
        swatch.AddComponent<UiImage>();
        SceneObject& label = world.CreateObject("Label", &row);
        // The label begins at 190, past the swatch that ends at 160, and is 200 narrower than the
        // row, which leaves 10 free on the right.
        Rect(label, {0, 0}, {1, 1}, {0, 0.5f}, {190, 0}, {-200, 0});
        label.AddComponent<RichTextLabel>().SetText("Colour " + std::to_string(r));
    }
}

void BM_CoastingCarouselOfListsFrame(benchmark::State& state) {
    TestWorld world{TestWorldOptions{.renderFrames = true}};
    world.Input().SetScreenSize({1080, 1920});
    world.Step(1);
    SceneObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& strip = world.CreateObject("Carousel", &canvas);
    // The strip stays inactive until its settings, content and pages are all in place, so its
    // components do not start up on a half-built tree.
    strip.SetActive(false);
    Rect(strip, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), {0, 0}, {1000, 1200});
    strip.AddComponent<UiImage>();
    strip.AddComponent<RectMask>();
    strip.AddComponent<CanvasGroup>();
    strip.AddComponent<Animator>();
    strip.AddComponent<volley::ZelGestureCapturer>();
    auto& carousel = strip.AddComponent<volley::ZelCarousel>();
    carousel.CarouselType = volley::CarouselType::FreeScrolling;
    carousel.SnapReaction = 0.f; // coasts without snapping
    carousel.ScrollingDrag = 0.05f;
    carousel.PanelProperties.OnAwake = true;
    SceneObject& content = world.CreateObject("Content", &strip);
    carousel.Content = Ref<RectTransform>(&Rect(content, {0, 0}, {1, 1}, glm::vec2(0.5f), {0, 0}, {0, 0}));
    for (int p = 0; p < kPages; ++p)
        Page(world, content, p);
    strip.SetActive(true);
    world.Add<volley::PanelManager>("Panel Manager");
    // Untimed frames, so that start-up and the first layout stay out of the measurement.
    world.Step(30);
    float push = 0.004f;
    int frame = 0;
    for (auto _ : state) {
        // A push every second, back and forth across the strip: it never comes to rest.
        if (frame++ % 60 == 0) {
            // The sign depends on where the strip stands, not on the last push: at 0.7 it is
            // pushed back with -0.004, at 0.5 or below forward with 0.004. State and velocity are
            // set directly, with no touch sent through the input.
            push = carousel.SelectorParametricPosition() > 0.5f ? -0.004f : 0.004f;
            carousel.SetState(volley::CarouselState::Released);
            carousel.Velocity = push;
        }
        world.Frame();
    }
    state.counters["pages"] = kPages;
    state.counters["rows"] = kPages * kRows;
}
BENCHMARK(BM_CoastingCarouselOfListsFrame)->Unit(benchmark::kMicrosecond);

// The first part of the path must equal a root's whole name; the added slash keeps "Canvas" from
// matching "Canvas2/Start". The rest is looked up below that root, and if it is not there the
// search goes on to the next root. A path naming only a root is never found and throws.
SceneObject& Find(TestWorld& world, const std::string& path) {
    for (Scene* scene : world.Scenes())
        for (const auto& root : scene->Roots())
            if (path.rfind(root->Name() + "/", 0) == 0)
                if (SceneObject* found = root->Find(path.substr(root->Name().size() + 1)))
                    return *found;
    throw std::runtime_error("no " + path);
}

// Presses at the midpoint of two opposite corners. The button is held for one frame so that press
// and release fall in different frames, then 60 frames let the interface respond. The object must
// have a RectTransform.
void Click(TestWorld& world, const std::string& path) {
    const auto corners = Find(world, path).GetComponent<RectTransform>()->GetWorldCorners();
    world.Input().SetMousePosition(glm::vec2(corners[0] + corners[2]) * 0.5f);
    world.Input().SetMouseButton(0, true);
    world.Step(1);
    world.Input().SetMouseButton(0, false);
    world.Step(60);
}

void BM_GameMenuThemesFrame(benchmark::State& state) {
    TestWorld world{TestWorldOptions{.renderFrames = true}};
    world.Input().SetScreenSize({1080, 1920});
    world.Input().SetDpi(400);
    world.LoadScene("scenes/game");
    world.Step(60);
    Click(world, "Canvas/Start/Menu/Button");
    // The tab lies inside the drawer, so the menu button has to be clicked first.
    Click(world, "Canvas/Start/Menu/Drawer/Frame/Tabs/Themes Tab");
    auto& carousel = *Find(world, "Canvas/Start/Menu/Drawer/Frame/Themes/Carousel").GetComponent<volley::ZelCarousel>();
    int frame = 0;
    bool forward = true;
    for (auto _ : state) {
        // A page turn every half second, there and back across the themes.
        if (frame++ % 30 == 0) {
            // An end is recognised by the neighbour being the item already selected. With three
            // pages, starting at the first, the selection runs 1, 2, 1, 0, 1.
            if (carousel.NextItem() == carousel.SelectedTransform.Get())
                forward = false;
            else if (carousel.PreviousItem() == carousel.SelectedTransform.Get())
                forward = true;
            forward ? carousel.SelectNextItem() : carousel.SelectPreviousItem();
        }
        world.Frame();
    }
}
BENCHMARK(BM_GameMenuThemesFrame)->Unit(benchmark::kMicrosecond);

} // namespace
