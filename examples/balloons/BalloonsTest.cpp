// The game played headless with scripted taps, as its CI check: balloons rise, a tap on one pops it
// for a point shown in the HUD, a tap on the sky scores nothing, and the framework's panels open.
#include "BalloonField.h"
#include "engine/core/ContentSearchPath.h"
#include "engine/core/SceneObject.h"
#include "engine/devtools/Inspector.h"
#include "engine/devtools/InspectorSwitch.h"
#include "engine/platform/TestWorld.h"
#include "src/core/ScoreManager.h"

#include <glm/glm.hpp>
#include <iostream>

namespace {

int failures = 0;

void Expect(bool ok, const std::string& what) {
    if (!ok) {
        std::cerr << "balloons check failed: " << what << "\n";
        ++failures;
    }
}

// One frame pressed at `pixels`, one released: a tap.
void Tap(engine::TestWorld& world, glm::vec2 pixels) {
    world.Input().SetMousePosition(pixels);
    world.Input().SetMouseButton(0, true);
    world.Step(1);
    world.Input().SetMouseButton(0, false);
    world.Step(1);
}

glm::vec2 Centre(const engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    return (glm::vec2(corners[0]) + glm::vec2(corners[2])) / 2.f;
}

} // namespace

int main() {
    engine::TestWorld world(engine::TestWorldOptions{
        .contentDir =
            engine::ContentSearchPath::Find("balloons-content", engine::ContentSearchPath::ExecutableDir())});
    world.Input().SetScreenSize({720, 1280});
    world.Input().SetDpi(320);
    world.LoadScene("scenes/balloons");
    world.Step(90);

    auto* field = world.FindFirst<balloons::BalloonField>();
    auto* input = world.FindFirst<arcade::InputPanel>();
    Expect(field && input, "the scene has its field and input panel");
    if (!field || !input)
        return 1;
    // Panels open through the framework's panel controller, which the framework's content folder holds.
    for (const arcade::ZelPanel* panel : world.FindAll<arcade::ZelPanel>())
        Expect(panel->IsOpened(), "the panel '" + panel->Owner().Name() + "' opened");
    Expect(field->Balloons().size() == 2, "two balloons are in the air after 1.5 s");

    const int inAir = int(field->Balloons().size());
    const engine::Ref<engine::RectTransform> target = field->Balloons().back();
    Tap(world, Centre(*target));
    Expect(!target, "the tapped balloon popped");
    Expect(field->Popped() == 1, "one balloon popped");
    Tap(world, {5, 5}); // the bottom-left corner: sky, below any balloon's path
    Expect(field->Popped() == 1, "a tap on the sky pops nothing");
    Tap(world, Centre(*field->Balloons().front()));
    Expect(field->Popped() == 2, "a second balloon popped");

    const auto score = arcade::ScoreManager::Instance();
    Expect(score && score->Score() == 2, "the score counts the popped balloons");
    const auto* label = world.FindFirst<engine::RichTextLabel>();
    Expect(label && label->Text() == "Score 2", "the HUD shows the score");
    Expect(int(field->Balloons().size()) <= inAir + 1, "popped balloons left the field");

    // The engine's inspector comes with the framework: F1 shows it over this game too, and picking
    // finds a balloon by the interface's hit testing.
    engine::InspectorSwitch& tools = world.Service<engine::InspectorSwitch>();
    world.Input().PressFunctionKey(1);
    world.Step(2);
    Expect(tools.Shown(), "F1 shows the inspector");
    // A balloon just launched is still below the screen, where nothing can be picked: wait for one in view.
    engine::Ref<engine::RectTransform> balloon;
    for (int frame = 0; frame < 240 && !balloon; ++frame) {
        for (const engine::Ref<engine::RectTransform>& rising : field->Balloons())
            if (rising && Centre(*rising).y > 0.f && Centre(*rising).y < 1280.f)
                balloon = rising;
        if (!balloon)
            world.Step(1);
    }
    Expect(bool(balloon), "a balloon rises into view");
    if (balloon) {
        engine::InspectorModel& model = tools.Get(world).Model();
        Expect(model.PickAt(Centre(*balloon)) == &balloon->Owner(), "the inspector picks a balloon");
    }

    if (failures == 0)
        std::cout << "balloons: popped " << field->Popped() << ", score " << score->Score() << "\n";
    return failures == 0 ? 0 : 1;
}
