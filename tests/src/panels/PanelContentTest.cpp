/*
 * Builds a world with one panel for each content set-up and checks what gets logged about the
 * panel's animator content. A case decides whether the framework's content is there and may write
 * a controller of its own into a temporary folder. A log listener gathers the errors while the
 * world is built and stepped. The checks then expect either an open panel and no error, or one
 * error that holds the missing piece, the controller's path and the panel's object.
 */
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/platform/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "src/panels/PanelManager.h"
#include "src/panels/ZelPanel.h"
#include "tests/engine/core/TempContent.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

// A panel reads its controller, layer and clip from content; what it does not find is an error
// naming it, once, instead of a panel that waits to open for ever.
TEST(PanelContentTest, AMissingControllerLayerOrClipIsAContentErrorNamingIt) {
    // The same path is used to write the game's controller and to search the error text, so the
    // two cannot drift apart.
    constexpr const char* kController = "ZelPanels/Animators/Default Panel Controller";
    struct Case {
        const char* name;
        bool frameworkContent;
        const char* gameController; // the game's own default controller, searched before the framework's
        const char* error;          // expected in the one error logged; null: none, and the panel opens
    };
    const Case cases[] = {
        {"the framework's content", true, nullptr, nullptr},
        {"no framework content", false, nullptr,
         "there is no content file 'ZelPanels/Animators/Default Panel Controller', the panels' default "
         "animator "
         "controller"},
        {"a controller without the panel layer", true,
         R"({"type": "AnimatorController", "Layers": [{"Name": "Other", "States": [{"Name": "PanelOpened"}]}],
             "Clips": [{"Name": "PanelOpened", "Length": 0.2, "Curves": []}]})",
         "has no layer 'Panel'"},
        {"a controller without the opening clip", true,
         R"({"type": "AnimatorController", "Layers": [{"Name": "Panel", "States": [{"Name": "Shown"}]}],
             "Clips": [{"Name": "Shown", "Length": 0.2, "Curves": []}]})",
         "has no clip 'PanelOpened'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempContent content;
        // Without a game controller the temporary folder stays empty, so the framework's content
        // is the only place left to find one.
        if (c.gameController)
            content.Write(kController, c.gameController);
        std::vector<engine::LogEntry> errors;
        // Added before the world exists, so errors logged while it is being built count too. The
        // lambda holds a reference to this round's vector, which is why the listener is removed
        // before the round ends.
        const int listener = engine::Log::AddListener([&errors](const engine::LogEntry& entry) {
            if (entry.level == engine::LogLevel::Error)
                errors.push_back(entry);
        });
        {
            engine::TestWorld world(engine::TestWorldOptions{.contentDir = content.Dir(),
                                                             .frameworkContent = c.frameworkContent});
            engine::SceneObject& canvas = world.CreateObject("Canvas");
            canvas.AddComponent<engine::Canvas>();
            engine::SceneObject& o = world.CreateObject("HUD", &canvas);
            // Kept inactive until the components and the panel's fields are in place, so
            // activation sees the finished set-up.
            o.SetActive(false);
            o.AddComponent<engine::RectTransform>();
            o.AddComponent<engine::CanvasGroup>();
            o.AddComponent<engine::Animator>();
            auto& panel = o.AddComponent<arcade::ZelPanel>();
            panel.PanelType = arcade::PanelType::Independent;
            panel.PanelProperties.OnAwake = true;
            o.SetActive(true);
            world.Add<arcade::PanelManager>("Panel Manager");
            world.Step(60);
            if (!c.error) {
                EXPECT_TRUE(panel.IsOpened());
                // The message is evaluated only when the check fails, so front() is never called
                // on an empty vector.
                EXPECT_TRUE(errors.empty()) << errors.front().message;
            } else {
                ASSERT_EQ(errors.size(), 1u) << "one error, however often the panels are rebuilt";
                EXPECT_NE(errors[0].message.find(c.error), std::string::npos) << errors[0].message;
                EXPECT_NE(errors[0].message.find(kController), std::string::npos) << errors[0].message;
                EXPECT_EQ(errors[0].context, "ZelPanel on 'HUD'");
            }
        }
        engine::Log::RemoveListener(listener);
    }
}

} // namespace
} // namespace volleytest
