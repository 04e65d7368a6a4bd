/*
 * Gives the panel tests a world with one canvas, a way to create panels on it and a shared record
 * of their hooks. Panels are created first, then Manager() starts them, and Settle() steps the
 * world until they rest. Each panel's object carries a recorder that writes into the fixture's
 * trace, so the order of entries is the order of hooks across all panels. Node() and Time() read
 * the engine's own data for a panel.
 */
#pragma once

#include "engine/animation/Animator.h"
#include "engine/platform/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "src/panels/PanelManager.h"
#include "src/panels/ZelPanel.h"
#include "src/panels/ZelPanelsEngine.h"

#include <string>
#include <vector>

namespace volleytest {

// Records every hook its object receives as "Object:Hook".
class HookRecorder : public engine::Component {
public:
    // Points to a vector owned by someone else, which must outlive the recorder; while null, hooks
    // are dropped.
    std::vector<std::string>* trace = nullptr;
    void Record(const char* hook) {
        if (trace)
            trace->push_back(Owner().Name() + ":" + hook);
    }
    // Registers the hooks under the names they are sent by. The value passed along is ignored, so
    // only the fact and order of a hook are recorded.
    static void Operations(engine::OperationTable<HookRecorder>& t) {
        t.Add("OnInit", std::function<void(HookRecorder&, const engine::Value&)>(
                            [](HookRecorder& r, const engine::Value&) { r.Record("OnInit"); }));
        t.Add("OnOpen", std::function<void(HookRecorder&, const engine::Value&)>(
                            [](HookRecorder& r, const engine::Value&) { r.Record("OnOpen"); }));
        t.Add("OnOpenEnd", std::function<void(HookRecorder&, const engine::Value&)>(
                               [](HookRecorder& r, const engine::Value&) { r.Record("OnOpenEnd"); }));
        t.Add("OnClose", std::function<void(HookRecorder&, const engine::Value&)>(
                             [](HookRecorder& r, const engine::Value&) { r.Record("OnClose"); }));
        t.Add("OnCloseEnd", std::function<void(HookRecorder&, const engine::Value&)>(
                                [](HookRecorder& r, const engine::Value&) { r.Record("OnCloseEnd"); }));
    }
};

// Panels under one canvas, each with the default panel controller and a hook recorder.
struct PanelFixture {
    // Declared before the world and so destroyed after it: the recorders in the world keep a
    // pointer to this vector.
    std::vector<std::string> trace;
    engine::TestWorld world;
    engine::SceneObject* canvas = nullptr;

    PanelFixture() {
        canvas = &world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
    }

    arcade::ZelPanel& Panel(const std::string& name, engine::SceneObject* parent = nullptr,
                            arcade::PanelType type = arcade::PanelType::Dependent, bool withParent = false,
                            bool onAwake = false) {
        engine::SceneObject& o = world.CreateObject(name, parent ? parent : canvas);
        // The object stays inactive until the type and flags are set, so the panel is not
        // activated with default values.
        o.SetActive(false);
        o.AddComponent<engine::RectTransform>();
        o.AddComponent<HookRecorder>().trace = &trace;
        o.AddComponent<engine::CanvasGroup>();
        o.AddComponent<engine::Animator>();
        auto& panel = o.AddComponent<arcade::ZelPanel>();
        panel.PanelType = type;
        panel.PanelProperties.WithParent = withParent;
        panel.PanelProperties.OnAwake = onAwake;
        o.SetActive(true);
        return panel;
    }

    // The panel must already be known to the engine, since the result of the lookup is
    // dereferenced directly.
    static arcade::ZelPanelNode& Node(arcade::ZelPanel& panel) {
        return *arcade::ZelPanelsEngine::Instance().FindNode(panel);
    }
    // 0 is closed and 1 is open; a dragged panel can go a little beyond either.
    static float Time(arcade::ZelPanel& panel) { return Node(panel).simulatedTime; }

    // Registers a manager, which closes everything at once and opens the panels set to open on awake.
    arcade::PanelManager& Manager() { return world.Add<arcade::PanelManager>("Panel Manager"); }

    // Steps until every panel rests (opened or closed), at most `limit` frames.
    void Settle(int limit = 120) {
        // Looks before it steps, so a world at rest costs no frame. A waiting panel counts as
        // moving. Reaching the limit raises no error, so tests check the state they need
        // afterwards.
        for (int i = 0; i < limit; ++i) {
            bool moving = false;
            for (arcade::ZelPanel* p : arcade::ZelPanelsEngine::Instance().Panels())
                moving = moving || !(p->IsOpened() || p->IsClosed());
            if (!moving)
                return;
            world.Step(1);
        }
    }
};

} // namespace volleytest
