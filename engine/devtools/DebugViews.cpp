/*
 * Keeps one process-wide list of named draw functions and copies it into the views each DebugViews
 * owns. OnLayout runs the views that are on and refills their canvases; BuildLabels and
 * BuildToggles then only read what those canvases hold, so they show the result of the latest
 * layout step. Names are the keys: Register and Add both replace the draw function of an existing
 * name instead of adding a second entry.
 */
#include "engine/devtools/DebugViews.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <exception>
#include <imgui.h>

namespace engine {
namespace {

struct Registered {
    std::string name;
    DebugViews::DrawFunction draw;
};

// A function-local static is built on first call, so registrars running during static
// initialisation in other source files find a usable list whatever the initialisation order.
std::vector<Registered>& RegisteredViews() {
    static std::vector<Registered> views;
    return views;
}

ImU32 ToImGui(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a});
}

} // namespace

DebugViews::DebugViews() {
    // The entries are copied here once, so a later Register reaches only the DebugViews made after
    // it.
    for (const Registered& view : RegisteredViews())
        Add(view.name, view.draw);
}

void DebugViews::Register(std::string name, DrawFunction draw) {
    std::vector<Registered>& views = RegisteredViews();
    const auto same =
        std::find_if(views.begin(), views.end(), [&](const Registered& v) { return v.name == name; });
    if (same != views.end())
        same->draw = std::move(draw);
    else
        views.push_back({std::move(name), std::move(draw)});
}

DebugView& DebugViews::Add(std::string name, DrawFunction draw) {
    if (DebugView* existing = Find(name)) {
        existing->draw = std::move(draw);
        return *existing;
    }
    // Each view has its own heap allocation, so references from Add and pointers from Find survive
    // growth of the vector; they end with Remove.
    auto view = std::make_unique<DebugView>();
    view->name = std::move(name);
    view->draw = std::move(draw);
    views_.push_back(std::move(view));
    return *views_.back();
}

void DebugViews::Remove(std::string_view name) {
    std::erase_if(views_, [&](const std::unique_ptr<DebugView>& v) { return v->name == name; });
}

DebugView* DebugViews::Find(std::string_view name) {
    for (const std::unique_ptr<DebugView>& view : views_)
        if (view->name == name)
            return view.get();
    return nullptr;
}

bool DebugViews::SetEnabled(std::string_view name, bool enabled) {
    DebugView* view = Find(name);
    if (!view)
        return false;
    view->enabled = enabled;
    // OnLayout skips views that are off, so without this the last drawing would stay in the
    // canvas.
    if (!enabled)
        view->canvas.Clear();
    return true;
}

bool DebugViews::IsEnabled(std::string_view name) const {
    return std::any_of(views_.begin(), views_.end(),
                       [&](const std::unique_ptr<DebugView>& v) { return v->name == name && v->enabled; });
}

size_t DebugViews::EnabledCount() const {
    return static_cast<size_t>(std::count_if(views_.begin(), views_.end(),
                                             [](const std::unique_ptr<DebugView>& v) { return v->enabled; }));
}

void DebugViews::OnLayout(World& world) {
    for (const std::unique_ptr<DebugView>& view : views_) {
        if (!view->enabled)
            continue;
        // Cleared before the draw function is checked, so a view without one shows nothing old.
        view->canvas.Clear();
        if (!view->draw)
            continue;
        try {
            view->draw(world, view->canvas);
        } catch (const std::exception& e) {
            // Switched off at the first exception, which keeps the log to one error; switching it
            // on again retries it.
            view->enabled = false;
            Log::Error("The debug view '" + view->name + "' failed and is switched off: " + e.what());
        } catch (...) {
            view->enabled = false;
            Log::Error("The debug view '" + view->name + "' failed and is switched off.");
        }
    }
}

void DebugViews::BuildToggles() {
    for (const std::unique_ptr<DebugView>& view : views_) {
        const std::string label = view->name + "##view";
        bool enabled = view->enabled;
        if (ImGui::Checkbox(label.c_str(), &enabled))
            SetEnabled(view->name, enabled);
        // Read again after the checkbox, so unticking hides the notes in this same frame.
        if (!view->enabled)
            continue;
        ImGui::Indent();
        for (const std::string& note : view->canvas.Notes())
            ImGui::TextUnformatted(note.c_str());
        ImGui::Unindent();
    }
}

void DebugViews::BuildLabels(World& world) {
    Camera* camera = Camera::main();
    if (!camera || EnabledCount() == 0)
        return;
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    // Flips y below: on a screen 800 high, a point 700 up lands at 100 from the top.
    const float height = world.GetInput().screenSize.y;
    for (const std::unique_ptr<DebugView>& view : views_) {
        if (!view->enabled)
            continue;
        for (const DebugLabel& label : view->canvas.Labels()) {
            const glm::vec3 screen = camera->WorldToScreenPoint(label.position);
            if (screen.z <= 0.f)
                continue; // behind the camera
            // ImGui's y runs down from the top.
            const ImVec2 at{screen.x, height - screen.y};
            // The dark copy, one pixel right and down, goes first so the coloured text covers it.
            list->AddText({at.x + 1.f, at.y + 1.f}, IM_COL32(0, 0, 0, 200), label.text.c_str());
            list->AddText(at, ToImGui(label.color), label.text.c_str());
        }
    }
}

} // namespace engine
