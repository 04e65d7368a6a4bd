#include "engine/devtools/DevToolsSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/devtools/DebugViews.h"
#include "engine/devtools/DevToolsWindow.h"
#include "engine/devtools/ImGuiGeometry.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <imgui.h>
#include <imgui_internal.h>
#include <string>

namespace engine {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
// ImGui divides by the delta time; a frame built twice, or the very first, has none of its own.
constexpr float kMinDeltaTime = 1e-4f;
// ImGui's key array holds our keys by their ASCII codes, then the editing keys without one.
constexpr int kEditKeyBase = static_cast<int>(InputState::kKeyCount);
constexpr int EditKeyIndex(EditKey key) {
    return kEditKeyBase + static_cast<int>(key);
}

// ImGui keeps one current context per process; each World's tools switch to theirs only while they
// work, so several Worlds (tests make many) never share one.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

// After a window failed halfway: ends the child windows it left open and pops what it pushed, down to
// the window at `depth`, or ImGui's own checks stop the program at the end of the frame.
void CloseWindowsAbove(int depth) {
    ImGuiContext& g = *ImGui::GetCurrentContext();
    while (g.CurrentWindowStack.Size > depth) {
        ImGui::ErrorCheckEndWindowRecover(nullptr);
        if (g.CurrentWindow->Flags & ImGuiWindowFlags_ChildWindow)
            ImGui::EndChild();
        else
            ImGui::End();
    }
    ImGui::ErrorCheckEndWindowRecover(nullptr);
}

} // namespace

DevToolsSystem::DevToolsSystem() {
    // Made first, the render system outlives this one and can still be told to drop the overlay; the
    // debug views draw before the tools build, so their labels are this frame's.
    if (World* world = World::CurrentOrNull()) {
        world->Service<RenderSystem>();
        world->Service<DebugViews>();
    }
}

DevToolsSystem::~DevToolsSystem() {
    if (World* world = World::CurrentOrNull())
        SetWantsText(*world, false);
    if (World* world = World::CurrentOrNull())
        if (RenderSystem* render = world->FindService<RenderSystem>())
            render->RemoveOverlay(*this);
    if (World* world = World::CurrentOrNull())
        if (PointerBlockers* blockers = world->FindService<PointerBlockers>())
            blockers->Remove(*this);
    if (context_)
        ImGui::DestroyContext(context_);
}

void DevToolsSystem::Register(DevToolsWindow& window) {
    for (const Ref<DevToolsWindow>& w : windows_)
        if (w.Get() == &window)
            return;
    if (!context_) {
        World& world = World::Current();
        MakeContext(world);
        world.Service<RenderSystem>().AddOverlay(*this);
        world.Service<PointerBlockers>().Add(*this);
    }
    windows_.emplace_back(&window);
    windowsChanged_ = true;
}

void DevToolsSystem::Unregister(DevToolsWindow& window) {
    std::erase_if(windows_, [&](const Ref<DevToolsWindow>& w) { return !w || w.Get() == &window; });
    windowsChanged_ = true;
}

size_t DevToolsSystem::ShownWindows() const {
    return static_cast<size_t>(
        std::count_if(windows_.begin(), windows_.end(), [](const Ref<DevToolsWindow>& w) {
            return w && w->IsActiveAndEnabled() && !w->IsMarkedForDestruction();
        }));
}

GlyphAtlasPixels DevToolsSystem::Atlas() const {
    GlyphAtlasPixels atlas;
    atlas.size = atlasSize_;
    atlas.pixels = atlasPixels_;
    atlas.version = 1; // the tools' font never changes once built
    atlas.id = atlasId_;
    return atlas;
}

void DevToolsSystem::MakeContext(World& world) {
    IMGUI_CHECKVERSION();
    ContextScope scope(nullptr);
    // Made current when none was: the scope puts the earlier one back.
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the tools may land in the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "engine-render-device";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    io.KeyMap[ImGuiKey_Tab] = '\t';
    io.KeyMap[ImGuiKey_Backspace] = '\b';
    io.KeyMap[ImGuiKey_Enter] = '\r';
    io.KeyMap[ImGuiKey_Escape] = 27;
    io.KeyMap[ImGuiKey_Delete] = 127;
    io.KeyMap[ImGuiKey_Space] = ' ';
    io.KeyMap[ImGuiKey_LeftArrow] = EditKeyIndex(EditKey::Left);
    io.KeyMap[ImGuiKey_RightArrow] = EditKeyIndex(EditKey::Right);
    io.KeyMap[ImGuiKey_UpArrow] = EditKeyIndex(EditKey::Up);
    io.KeyMap[ImGuiKey_DownArrow] = EditKeyIndex(EditKey::Down);
    io.KeyMap[ImGuiKey_Home] = EditKeyIndex(EditKey::Home);
    io.KeyMap[ImGuiKey_End] = EditKeyIndex(EditKey::End);
    io.KeyMap[ImGuiKey_PageUp] = EditKeyIndex(EditKey::PageUp);
    io.KeyMap[ImGuiKey_PageDown] = EditKeyIndex(EditKey::PageDown);

    const float scale = ToolScale(world.GetInput().dpi, world.GetInput().screenSize.x);
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 4.f;
    style.ScaleAllSizes(scale);
    // ImGui stops the program on a font file it cannot read, so look before asking it.
    std::error_code ignored;
    const bool fontFile = std::filesystem::is_regular_file(kFontFile, ignored);
    if (!fontFile || !io.Fonts->AddFontFromFileTTF(kFontFile, std::round(kFontPixels * scale))) {
        Log::Warning(std::string("The developer tools use ImGui's built-in font: ") + kFontFile +
                     " is missing (the fonts-dejavu-core package provides it).");
        io.Fonts->AddFontDefault();
        io.FontGlobalScale = scale;
    }

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    // The device takes square atlases; the padding is never sampled.
    atlasSize_ = std::max(width, height);
    atlasPixels_.assign(static_cast<size_t>(atlasSize_) * static_cast<size_t>(atlasSize_), 0);
    for (int y = 0; y < height; ++y)
        std::memcpy(atlasPixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(atlasSize_),
                    pixels + static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width));
    uvScale_ = atlasSize_ > 0 ? glm::vec2(width, height) / static_cast<float>(atlasSize_) : glm::vec2(1.f);
    atlasId_ = GlyphAtlasPixels::NewId();
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(atlasId_)));
    io.Fonts->ClearTexData();
}

float DevToolsSystem::ToolScale(float dpi, float screenWidth) {
    // A small window on a dense screen (a phone's picture shrunk into a desktop window) would leave
    // room for a few words a line: the width keeps kMinColumns characters of the monospaced font.
    const float widest = screenWidth / (kMinColumns * kGlyphWidth * kFontPixels);
    return std::clamp(std::min(dpi / kReferenceDpi, widest), 1.f, 4.f);
}

void DevToolsSystem::OnLayout(World& world) {
    if (!context_ || ShownWindows() == 0) {
        wantsPointer_ = false;
        SetWantsText(world, false);
        windowRects_.clear();
        capturesAll_ = false;
        return;
    }
    BuildFrame(world);
}

void DevToolsSystem::SetWantsText(World& world, bool wanted) {
    if (wanted == wantsText_)
        return;
    wantsText_ = wanted;
    world.GetInputSource().SetTextInput(wanted);
}

void DevToolsSystem::FeedInput(World& world, glm::vec2 screen) {
    ImGuiIO& io = ImGui::GetIO();
    const InputState& input = world.GetInput();
    io.MousePos = {input.mousePosition.x, screen.y - input.mousePosition.y};
    // A press released within one frame still reaches ImGui as a press: the next frame releases it.
    for (int b = 0; b < 3; ++b)
        io.MouseDown[b] = input.mouseButtons[b] || input.mouseButtonsDown[b];
    for (size_t k = 0; k < InputState::kKeyCount; ++k)
        io.KeysDown[k] = input.keysHeld[k] || input.keysDown[k];
    for (size_t k = 0; k < InputState::kEditKeyCount; ++k)
        io.KeysDown[static_cast<size_t>(kEditKeyBase) + k] = input.editKeysHeld[k] || input.editKeysDown[k];
    const int frame = world.GetTime().frameCount;
    if (fedFrame_ == frame)
        return;
    fedFrame_ = frame;
    io.MouseWheel += input.scrollDelta.y;
    io.MouseWheelH += input.scrollDelta.x;
    if (!input.text.empty())
        io.AddInputCharactersUTF8(input.text.c_str());
}

DevToolsRect DevToolsSystem::ToPixels(glm::vec2 topLeft, glm::vec2 size, glm::vec2 screen) {
    return {{topLeft.x, screen.y - (topLeft.y + size.y)}, {topLeft.x + size.x, screen.y - topLeft.y}};
}

DevToolsRect DevToolsSystem::LastItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    return ToPixels({min.x, min.y}, {max.x - min.x, max.y - min.y}, {screen.x, screen.y});
}

void DevToolsSystem::BuildFrame(World& world) {
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    const InputState& input = world.GetInput();
    const glm::vec2 screen = glm::max(input.screenSize, glm::vec2(1.f));
    io.DisplaySize = {screen.x, screen.y};
    const double now = world.GetTime().unscaledTime;
    io.DeltaTime = std::max(static_cast<float>(now - lastBuildTime_), kMinDeltaTime);
    lastBuildTime_ = now;
    FeedInput(world, screen);

    ImGui::NewFrame();
    windowRects_.clear();
    capturesAll_ = false;
    if (DebugViews* views = world.FindService<DebugViews>())
        views->BuildLabels(world);
    // A window may switch tools on or off while it builds.
    const std::vector<Ref<DevToolsWindow>> windows = windows_;
    for (const Ref<DevToolsWindow>& ref : windows) {
        DevToolsWindow* window = ref.Get();
        if (!window || !window->IsActiveAndEnabled() || window->IsMarkedForDestruction())
            continue;
        const DevToolsPlacement placement = window->DefaultPlacement(screen);
        ImGui::SetNextWindowPos({placement.position.x, placement.position.y}, ImGuiCond_FirstUseEver,
                                {placement.pivot.x, placement.pivot.y});
        ImGui::SetNextWindowSize({placement.size.x, placement.size.y}, ImGuiCond_FirstUseEver);
        if (const float alpha = window->BackgroundAlpha(); alpha >= 0.f)
            ImGui::SetNextWindowBgAlpha(alpha);
        // The component's id keeps two tools of one title (a second console) in windows of their own.
        const std::string label = std::string(window->Title()) + "##" + std::to_string(window->InstanceId());
        const bool open = ImGui::Begin(label.c_str(), nullptr, window->WindowFlags());
        // Collapsed, a window is its title bar.
        const ImVec2 at = ImGui::GetWindowPos(), extent = ImGui::GetWindowSize();
        if (!(window->WindowFlags() & ImGuiWindowFlags_NoMouseInputs))
            windowRects_.push_back(ToPixels({at.x, at.y}, {extent.x, extent.y}, screen));
        capturesAll_ = capturesAll_ || window->CapturesPointerOutside();
        const int depth = context_->CurrentWindowStack.Size;
        if (open) {
            try {
                window->BuildContents(world);
            } catch (...) {
                CloseWindowsAbove(depth);
                world.LogHandlerException(*window, "BuildContents", std::current_exception());
            }
        }
        ImGui::End();
    }
    ImGui::Render();
    wantsPointer_ = io.WantCaptureMouse;
    SetWantsText(world, io.WantTextInput);
    builtFrame_ = world.GetTime().frameCount;
    windowsChanged_ = false;
}

bool DevToolsSystem::BlocksPointerAt(glm::vec2 screenPoint) const {
    if (capturesAll_)
        return true;
    return std::any_of(windowRects_.begin(), windowRects_.end(),
                       [&](const DevToolsRect& r) { return r.Contains(screenPoint); });
}

void DevToolsSystem::DrawOverlay(World& world, RenderDevice& device, glm::ivec2 drawableSize) {
    if (!context_ || ShownWindows() == 0)
        return;
    // Render called outside the frame loop, or after a tool was switched on or off since the last
    // frame, must not draw a stale frame.
    if (windowsChanged_ || builtFrame_ != world.GetTime().frameCount)
        BuildFrame(world);
    ContextScope scope(context_);
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data || !data->Valid || data->CmdListsCount == 0)
        return;
    const glm::vec2 origin{data->DisplayPos.x, data->DisplayPos.y};
    const glm::vec2 size{data->DisplaySize.x, data->DisplaySize.y};
    // ImGui's y runs down from the top of the screen.
    const glm::mat4 projection =
        glm::ortho(origin.x, origin.x + size.x, origin.y + size.y, origin.y, -1.f, 1.f);
    const GlyphAtlasPixels atlas = Atlas();
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.UserCallback || command.ElemCount == 0)
                continue;
            const UiClipRect clip = ImGuiGeometry::ClipToPixels(
                {command.ClipRect.x, command.ClipRect.y, command.ClipRect.z, command.ClipRect.w}, origin,
                size, drawableSize);
            if (clip.Empty())
                continue;
            vertices_.clear();
            ImGuiGeometry::AppendTriangles(list, command, uvScale_, vertices_);
            if (vertices_.empty())
                continue;
            device.DrawUi(projection, false, vertices_, atlas, clip);
            ++ownDrawCalls_;
            ownUiVertices_ += static_cast<int64_t>(vertices_.size());
        }
    }
}

} // namespace engine
