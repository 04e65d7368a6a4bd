#pragma once

#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace engine {

// Where a tool window first appears, in pixels from the top-left corner of the screen; `pivot` is the
// point of the window put there (0,0 its top-left, 1,0 its top-right). A size of 0 fits the contents.
struct DevToolsPlacement {
    glm::vec2 position{0.f};
    glm::vec2 size{0.f};
    glm::vec2 pivot{0.f};
};

// Where something of the tools lay in the last frame built, in pixels from the bottom-left like every
// pointer position.
struct DevToolsRect {
    glm::vec2 min{0.f}, max{0.f};
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    glm::vec2 Centre() const { return (min + max) * 0.5f; }
};

// A developer tool drawn as one Dear ImGui window over the game while the component is active and
// enabled: switching its scene object off hides it. The DevToolsSystem builds every shown window once
// a frame, calling BuildContents between the window's Begin and End.
class DevToolsWindow : public Component {
public:
    void OnEnable() final;
    void OnDisable() final;

    virtual const char* Title() const = 0;
    virtual DevToolsPlacement DefaultPlacement(glm::vec2 screen) const = 0;
    // ImGuiWindowFlags.
    virtual int WindowFlags() const { return 0; }
    // Presses anywhere, outside the tool windows too, stay with the tools while this is true (a tool
    // picking something in the game's view).
    virtual bool CapturesPointerOutside() const { return false; }
    // The window's background opacity (0 to 1); below 0 ImGui's style decides.
    virtual float BackgroundAlpha() const { return -1.f; }
    virtual void BuildContents(World& world) = 0;
};

} // namespace engine
