#include "engine/core/Scene.h"
#include "engine/platform/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string> Order(TestWorld& world) {
    std::vector<std::string> names;
    for (Canvas* canvas : world.Service<CanvasSystem>().RootCanvasesInDrawOrder(world)) {
        std::string name = canvas->Owner().Name();
        if (canvas->SortingOrder != 0)
            name.append("@").append(std::to_string(canvas->SortingOrder));
        names.push_back(name);
    }
    return names;
}

Canvas& MakeCanvas(TestWorld& world, const std::string& name, SceneObject* parent = nullptr) {
    Canvas& canvas = world.CreateObject(name, parent).AddComponent<Canvas>();
    canvas.RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
    return canvas;
}

// Root canvases of one sorting order draw in the order a walk of the world meets them: scene by
// scene, parents before children, siblings in their order, whatever order they were made in.
TEST(CanvasOrder, RootCanvasesOfOneSortingOrderDrawInHierarchyOrder) {
    TestWorld world;
    Canvas& late = MakeCanvas(world, "Late");
    SceneObject& holder = world.CreateObject("Holder");
    MakeCanvas(world, "Deep", &world.CreateObject("Group", &holder));
    MakeCanvas(world, "Shallow", &holder);
    Scene& second = world.CreateScene("Second");
    Scene& first = world.ActiveScene();
    world.SetActiveScene(second);
    MakeCanvas(world, "Other scene");
    world.SetActiveScene(first);
    world.Step(1);
    EXPECT_EQ(Order(world), (std::vector<std::string>{"Late", "Deep", "Shallow", "Other scene"}));

    late.Owner().SetAsLastSibling();
    holder.Children()[1]->SetAsFirstSibling(); // "Shallow" before "Group"
    EXPECT_EQ(Order(world), (std::vector<std::string>{"Shallow", "Deep", "Late", "Other scene"}));

    // The sorting order comes first; inactive and destroyed canvases are left out.
    late.SortingOrder = -1;
    holder.Children()[1]->SetActive(false); // "Group", and with it "Deep"
    world.Step(1);
    EXPECT_EQ(Order(world), (std::vector<std::string>{"Late@-1", "Shallow", "Other scene"}));
    world.Destroy(&holder);
    world.Step(1);
    EXPECT_EQ(Order(world), (std::vector<std::string>{"Late@-1", "Other scene"}));
}

} // namespace
} // namespace engine
