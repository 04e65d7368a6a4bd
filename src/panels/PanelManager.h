#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/panels/ZelPanel.h"
#include "src/panels/ZelPanelsEngine.h"

#include <vector>

namespace arcade {

// The scene's panel manager: builds the panel tree when it starts, drives the engine every frame and
// opens and closes panels by type for the rest of the game.
class PanelManager : public Component {
public:
    static constexpr const char* BASE_UPDATE = "BaseUpdate";

    // The stored instance, or the first manager of the loaded scenes; more than one is an error.
    static PanelManager* Instance();

    static ZelPanel* Open(ZelPanel* panel);
    static ZelPanel* Close(ZelPanel* panel);
    static ZelPanel* Toggle(ZelPanel* panel);
    void OpenPanel(ZelPanel* panel);
    void ClosePanel(ZelPanel* panel);
    void TogglePanel(ZelPanel* panel);

    template <class T> static T* GetPanel() {
        for (ZelPanel* p : ZelPanelsEngine::Instance().Panels())
            if (auto* t = dynamic_cast<T*>(p))
                return t;
        return nullptr;
    }
    template <class T> static std::vector<T*> GetPanels() {
        std::vector<T*> out;
        for (ZelPanel* p : ZelPanelsEngine::Instance().Panels())
            if (auto* t = dynamic_cast<T*>(p))
                out.push_back(t);
        return out;
    }
    template <class T> static T* GetPanelInChildren(const SceneObject& root) {
        for (ZelPanel* p : ZelPanelsEngine::Instance().Panels())
            if (auto* t = dynamic_cast<T*>(p); t && HasParent(t->Owner(), root))
                return t;
        return nullptr;
    }
    template <class T> static std::vector<T*> GetPanelsInChildren(const SceneObject& root) {
        std::vector<T*> out;
        for (ZelPanel* p : ZelPanelsEngine::Instance().Panels())
            if (auto* t = dynamic_cast<T*>(p); t && HasParent(t->Owner(), root))
                out.push_back(t);
        return out;
    }
    // Whether `parent` is `child` or one of its ancestors.
    static bool HasParent(const SceneObject& child, const SceneObject& parent);

    template <class T> static T* Open() {
        T* panel = GetPanel<T>();
        if (panel)
            ZelPanelsEngine::Instance().Open(*panel, true);
        return panel;
    }
    template <class T> static T* Close() {
        T* panel = GetPanel<T>();
        if (panel)
            ZelPanelsEngine::Instance().Close(*panel, false, true);
        return panel;
    }
    template <class T> static T* Toggle() {
        T* panel = GetPanel<T>();
        if (panel)
            panel->Toggle();
        return panel;
    }
    template <class T> static bool IsOpen() {
        T* panel = GetPanel<T>();
        return panel && ZelPanelsEngine::Instance().IsOpen(*panel);
    }

    // A drag of the panel by the finger, its relatives following (see ZelPanelsEngineCore).
    static void StartDragging(ZelPanel* panel);
    static void StopDragging(ZelPanel* panel);
    static void DragPanel(ZelPanel* panel, float delta);

    void OnCreate() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    static void ResetOnLoad();
    static inline Ref<PanelManager> instance;
    static const bool loadHookRegistered;
};

} // namespace arcade
