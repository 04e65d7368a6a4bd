// A frame of the game's own menu, drawn to the Null device: content/scenes/game.json on a phone-sized
// screen, the start screen's menu open on its themes, the carousel turning a page every half second
// there and back, each page a masked list of its theme's colours. DrawerBench times the widgets on
// their own, with more pages and rows.
#include "engine/core/Scene.h"
#include "engine/platform/TestWorld.h"
#include "engine/ui/RectTransform.h"
#include "src/widgets/ZelCarousel.h"

#include <benchmark/benchmark.h>
#include <stdexcept>
#include <string>

using namespace engine;

namespace {

SceneObject& Find(TestWorld& world, const std::string& path) {
    for (Scene* scene : world.Scenes())
        for (const auto& root : scene->Roots())
            if (path.rfind(root->Name() + "/", 0) == 0)
                if (SceneObject* found = root->Find(path.substr(root->Name().size() + 1)))
                    return *found;
    throw std::runtime_error("no " + path);
}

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
    Click(world, "Canvas/Start/Menu/Drawer/Frame/Tabs/Themes Tab");
    auto& carousel = *Find(world, "Canvas/Start/Menu/Drawer/Frame/Themes/Carousel").GetComponent<arcade::ZelCarousel>();
    int frame = 0;
    bool forward = true;
    for (auto _ : state) {
        // A page turn every half second, there and back across the themes.
        if (frame++ % 30 == 0) {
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
