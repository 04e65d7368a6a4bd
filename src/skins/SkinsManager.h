#pragma once

#include "engine/core/Callbacks.h"
#include "engine/core/Routine.h"
#include "src/core/ComponentSingleton.h"
#include "src/core/NoOpCallbacks.h"
#include "src/skins/Skin.h"
#include "src/skins/SkinsTagManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace arcade {

// Chooses the active skin from the level number (a new one every levelsPerSkin levels, cycling) and
// blends from the old skin to the new one over lerpTime seconds of game time, one blended skin a frame.
class SkinsManager : public ComponentSingleton<SkinsManager> {
public:
    enum class SkinChangeProcessType : int32_t { Incremental = 0, Random = 1, Decremental = 2 };
    using SkinEvent = Callbacks<const std::shared_ptr<Skin>&>;

    const std::shared_ptr<Skin>& ActiveSkin() const { return activeSkin; }
    const std::vector<std::shared_ptr<Skin>>& Skins() const { return skins; }
    // Selects the first skin of the new list at once. A list with an empty entry is refused
    // (InvalidReferenceError) and the list in use kept.
    void SetSkins(std::vector<std::shared_ptr<Skin>> value);
    // The list itself, for loading saved skins into it without changing the skin.
    std::vector<std::shared_ptr<Skin>>& EditSkins() { return skins; }
    float LerpTime() const { return lerpTime; }
    void SetLerpTime(float value) { lerpTime = value; }
    const std::shared_ptr<Skin>& LerpingSkin() const { return lerpingSkin; }
    int LevelsPerSkin() const { return levelsPerSkin; }
    void SetLevelsPerSkin(int value) { levelsPerSkin = value; }
    const std::shared_ptr<arcade::SkinsTagManager>& SkinsTagManager() const { return skinsTagManager; }
    void SetSkinsTagManager(std::shared_ptr<arcade::SkinsTagManager> value) {
        skinsTagManager = std::move(value);
    }
    int SelectedSkinIndex() const { return selectedSkinIndex; }

    SkinEvent& OnActiveSkinChange() { return onActiveSkinChange; }
    SkinEvent& OnLerpingSkinChange() { return onLerpingSkinChange; }

    void ChangeSkin(int index);
    // An empty skin is refused with InvalidReferenceError, nothing changed.
    void ChangeSkin(std::shared_ptr<Skin> skin, float duration);
    void ChangeSkin(std::shared_ptr<Skin> skin) { ChangeSkin(std::move(skin), lerpTime); }
    void ChangeSkin(SkinChangeProcessType skinChangeProcessType);

    int GetSkinIndexForLevel(int level) const;
    const std::shared_ptr<Skin>& GetSkinForLevel(int level) const;

    // An empty entry in the content's list is a content error naming its position, and so is a
    // negative levelsPerSkin, which would give a negative skin index.
    void Validate(ContentReader& reader) override;
    void OnFirstFrame() override;
    void Reflect(Fields& f) override;

private:
    void StartLerp(std::shared_ptr<Skin> previousSkin, float duration);
    Routine SkinLerpProcess(std::shared_ptr<Skin> previousSkin, float duration);
    void PublishLerp(const Skin& previousSkin, float progress);

    std::shared_ptr<Skin> activeSkin;
    int32_t selectedSkinIndex = 0;
    std::vector<std::shared_ptr<Skin>> skins;
    SkinEvent onActiveSkinChange = NoOpCallbacks<const std::shared_ptr<Skin>&>();
    SkinEvent onLerpingSkinChange = NoOpCallbacks<const std::shared_ptr<Skin>&>();
    float lerpTime = 0.f;
    std::shared_ptr<Skin> lerpingSkin;
    RoutineHandle skinLerpProcess;
    int32_t levelsPerSkin = 1;
    std::shared_ptr<arcade::SkinsTagManager> skinsTagManager;
    Subscription levelChange;
};
ENGINE_ENUM_NAMES(SkinsManager::SkinChangeProcessType, "Incremental", "Random", "Decremental");

} // namespace arcade
