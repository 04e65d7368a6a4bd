#pragma once

#include "engine/core/WorldSystem.h"
#include "engine/devtools/DebugViewCanvas.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

// A view the developer switches on to see what the engine or the game computes: its name (shown on
// its toggle), whether it is on, and how it draws.
struct DebugView {
    std::string name;
    bool enabled = false;
    std::function<void(World&, DebugViewCanvas&)> draw;
    // This frame's drawing when it is on.
    DebugViewCanvas canvas;
};

// The World's debug views. Views registered for every World (DebugViews::Register, usually from a
// static DebugViewRegistrar) are added when the service is made; code can add views of its own to one
// World. While a view is on it draws once a frame after the camera rig has placed the cameras, so what
// it draws matches the picture; a view whose drawing throws is switched off with one logged error.
class DebugViews final : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::DebugViews;

    using DrawFunction = std::function<void(World&, DebugViewCanvas&)>;

    DebugViews();

    // A view every World gets, in the order of registration; a second one of the same name replaces it.
    static void Register(std::string name, DrawFunction draw);

    // Adds a view, or replaces the drawing of the one of that name (keeping whether it is on).
    DebugView& Add(std::string name, DrawFunction draw);
    void Remove(std::string_view name);
    DebugView* Find(std::string_view name);
    // False when there is no view of that name.
    bool SetEnabled(std::string_view name, bool enabled);
    bool IsEnabled(std::string_view name) const;
    const std::vector<std::unique_ptr<DebugView>>& Views() const { return views_; }
    size_t EnabledCount() const;

    // A checkbox per view and, under each one that is on, its notes (ImGui; between a window's Begin
    // and End).
    void BuildToggles();
    // Pins the labels of the views that are on to the screen, through the first camera (ImGui's
    // background; inside an ImGui frame).
    void BuildLabels(World& world);

    void OnLayout(World& world) override;

private:
    std::vector<std::unique_ptr<DebugView>> views_;
};

// Registers a view for every World from a static initialiser:
//     const DebugViewRegistrar kFiringPath("Firing path", &DrawFiringPath);
struct DebugViewRegistrar {
    DebugViewRegistrar(std::string name, DebugViews::DrawFunction draw) {
        DebugViews::Register(std::move(name), std::move(draw));
    }
};

} // namespace engine
