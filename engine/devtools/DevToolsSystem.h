#pragma once

#include "engine/core/PointerBlockers.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"
#include "engine/devtools/DevToolsWindow.h"
#include "engine/render/RenderOverlay.h"
#include "engine/render/UiVertex.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

struct ImGuiContext;

namespace engine {

// The World's developer tools on Dear ImGui: one ImGui context, made when the first tool window is
// shown. In the layout step of every frame (headless ones too) it feeds ImGui the frame's input (pointer
// position and buttons, screen size, unscaled delta time) and lets each shown window build itself; as
// the last render overlay it hands the result to the render device, so the tools lie over the interface.
// Presses that start on a tool window that takes input stay with the tools: the interface's event system
// does not see them.
// The wheel scrolls the tool window under the mouse, and while a tool's text field has the keyboard the
// tools keep text input on and type the frame's text and editing keys into it.
class DevToolsSystem final : public WorldSystem, public RenderOverlay, public PointerBlocker {
public:
    static constexpr int kFrameOrder = SystemOrder::DevTools;

    DevToolsSystem();
    ~DevToolsSystem() override;
    DevToolsSystem(const DevToolsSystem&) = delete;
    DevToolsSystem& operator=(const DevToolsSystem&) = delete;

    // Shown windows build in the order they were added.
    void Register(DevToolsWindow& window);
    void Unregister(DevToolsWindow& window);
    size_t ShownWindows() const;

    bool HasContext() const { return context_ != nullptr; }
    // A tool's text field had the keyboard in the last frame built.
    bool WantsText() const { return wantsText_; }
    // Where the window building now has just put its last item (ImGui's), on the screen.
    static DevToolsRect LastItemRect();
    // ImGui wanted the pointer in the last frame built (it hovers or drags a tool window): game input
    // should leave it alone.
    bool WantsPointer() const { return wantsPointer_; }
    // What the tools themselves have drawn since they started, so read-outs can leave it out.
    int64_t OwnDrawCalls() const { return ownDrawCalls_; }
    int64_t OwnUiVertices() const { return ownUiVertices_; }
    // The tools' font atlas, square, as the device receives it.
    GlyphAtlasPixels Atlas() const;

    void OnLayout(World& world) override;
    // Above the interface, whenever either was added.
    int Layer() const override { return kToolsLayer; }
    void DrawOverlay(World& world, RenderDevice& device, glm::ivec2 drawableSize) override;
    // Over a tool window as laid out in the last frame built.
    bool BlocksPointerAt(glm::vec2 screenPoint) const override;

    // The tools' text size at 160 dots per inch; denser screens scale it up.
    static constexpr float kFontPixels = 15.f;
    static constexpr float kReferenceDpi = 160.f;
    // The least characters a line the scaling keeps across the screen, and the monospaced font's
    // glyph width as a share of its size.
    static constexpr float kMinColumns = 48.f;
    static constexpr float kGlyphWidth = 0.6f;
    // How much the tools are scaled up on a screen of that density and width (at least 1).
    static float ToolScale(float dpi, float screenWidth);

private:
    void MakeContext(World& world);
    void BuildFrame(World& world);
    void FeedInput(World& world, glm::vec2 screen);
    void SetWantsText(World& world, bool wanted);
    static DevToolsRect ToPixels(glm::vec2 topLeft, glm::vec2 size, glm::vec2 screen);

    ImGuiContext* context_ = nullptr;
    std::vector<Ref<DevToolsWindow>> windows_;
    std::vector<uint8_t> atlasPixels_;
    int atlasSize_ = 0;
    uint64_t atlasId_ = 0;
    glm::vec2 uvScale_{1.f}; // ImGui's atlas is padded to a square
    std::vector<UiVertex> vertices_;
    int builtFrame_ = -1;
    bool windowsChanged_ = true;
    bool wantsPointer_ = false;
    bool wantsText_ = false;
    int fedFrame_ = -1; // the frame whose text and wheel ImGui has: a second build must not type them again
    std::vector<DevToolsRect> windowRects_;
    bool capturesAll_ = false; // a shown window took every press in the last frame built
    double lastBuildTime_ = 0.0;
    int64_t ownDrawCalls_ = 0;
    int64_t ownUiVertices_ = 0;
};

} // namespace engine
