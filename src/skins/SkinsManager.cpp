/*
 * Keeps a list of skins with one active skin, and turns a change of skin into a blend spread over
 * frames. Choices by level, index or step go through ChangeSkin(int), which hands the list's skin
 * to the ChangeSkin that takes a duration; that one sets activeSkin, starts the blend routine and
 * raises the event. The routine reads activeSkin as its target at each step, so activeSkin has to
 * be set before the routine starts.
 */
#include "src/skins/SkinsManager.h"

#include "engine/core/ContentReader.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "src/core/LevelManager.h"

namespace arcade {

ENGINE_COMPONENT(SkinsManager);

void SkinsManager::SetSkins(std::vector<std::shared_ptr<Skin>> value) {
    for (size_t i = 0; i < value.size(); ++i)
        if (!value[i])
            throw InvalidReferenceError("The skins list has no skin at position " + std::to_string(i) +
                                        "; the list in use is kept.");
    skins = std::move(value);
    // With an empty list this returns at once and the active skin stays.
    ChangeSkin(0);
}

// An index past the end wraps: 7 with 3 skins selects skin 1.
void SkinsManager::ChangeSkin(int index) {
    if (skins.empty())
        return;
    // The remainder keeps the sign of index, as the list's bounds check expects to see.
    selectedSkinIndex = index % static_cast<int>(skins.size());
    if (selectedSkinIndex < 0)
        throw IndexOutOfRangeError("Skin index " + std::to_string(selectedSkinIndex) + " is outside the " +
                                   std::to_string(skins.size()) + " skins.");
    ChangeSkin(skins[static_cast<size_t>(selectedSkinIndex)], lerpTime);
}

// Leaves selectedSkinIndex alone, so a skin passed in directly does not move the position that the
// incremental and decremental steps start from.
void SkinsManager::ChangeSkin(std::shared_ptr<Skin> skin, float duration) {
    // Every blend step and every setter reads the active skin: none is refused before anything changes.
    if (!skin)
        throw InvalidReferenceError("There is no skin to change to; the active skin is kept.");
    std::shared_ptr<Skin> previousSkin = std::move(activeSkin);
    activeSkin = std::move(skin);
    StartLerp(std::move(previousSkin), duration);
    // Raised last, when ActiveSkin() already answers the new skin.
    onActiveSkinChange.Raise(activeSkin);
}

void SkinsManager::ChangeSkin(SkinChangeProcessType skinChangeProcessType) {
    const int count = static_cast<int>(skins.size());
    switch (skinChangeProcessType) {
    case SkinChangeProcessType::Incremental:
        // From index 2 of 3 this asks for 3 % 3 = 0; ChangeSkin then writes the wrapped value back
        // to selectedSkinIndex.
        if (count > 0)
            ChangeSkin(++selectedSkinIndex % count);
        break;
    case SkinChangeProcessType::Decremental:
        // Adding count keeps the remainder from going negative: from index 0 of 3 it is (3 - 1) %
        // 3 = 2.
        if (count > 0)
            ChangeSkin((count + --selectedSkinIndex) % count);
        break;
    case SkinChangeProcessType::Random:
        ChangeSkin(count > 0 ? Random::Range(0, count) : 0);
        break;
    }
}

int SkinsManager::GetSkinIndexForLevel(int level) const {
    if (skins.empty())
        return 0;
    // Levels count from 1: with 5 levels per skin and 3 skins, levels 1 to 5 give 0, levels 6 to
    // 10 give 1, and level 16 gives 15 / 5 = 3, which wraps to 0 below. The test for 0 avoids a
    // division by zero.
    const int block = levelsPerSkin == 0 ? 0 : (level - 1) / levelsPerSkin;
    return block % static_cast<int>(skins.size());
}

const std::shared_ptr<Skin>& SkinsManager::GetSkinForLevel(int level) const {
    const int index = GetSkinIndexForLevel(level);
    // An empty list answers index 0 and is stopped here.
    if (index < 0 || static_cast<size_t>(index) >= skins.size())
        throw IndexOutOfRangeError("No skin for level " + std::to_string(level) + " among " +
                                   std::to_string(skins.size()) + " skins.");
    return skins[static_cast<size_t>(index)];
}

// The skins and the level manager must be in place by now: without either, no skin is chosen and
// level changes are not followed.
void SkinsManager::OnFirstFrame() {
    if (skins.empty())
        return;
    const Ref<LevelManager> levelManager = LevelManager::Instance();
    if (!levelManager)
        return;
    ChangeSkin(GetSkinIndexForLevel(levelManager->Level()));
    levelChange = levelManager->OnLevelChange().Subscribe([this, levelManager] {
        if (levelManager)
            ChangeSkin(GetSkinIndexForLevel(levelManager->Level()));
    });
}

void SkinsManager::StartLerp(std::shared_ptr<Skin> previousSkin, float duration) {
    // The first change has no old skin to blend from, so no blended skin is published for it.
    if (!previousSkin)
        return;
    // A blend still running would go on publishing beside the new one, both towards the same
    // activeSkin.
    StopRoutine(skinLerpProcess);
    skinLerpProcess = StartRoutine(SkinLerpProcess(std::move(previousSkin), duration));
}

void SkinsManager::PublishLerp(const Skin& previousSkin, float progress) {
    lerpingSkin = Skin::Lerp(previousSkin, *activeSkin, progress);
    onLerpingSkinChange.Raise(lerpingSkin);
}

// Holds the old skin by shared pointer, so it outlives activeSkin's hold on it while the routine
// waits between frames.
Routine SkinsManager::SkinLerpProcess(std::shared_ptr<Skin> previousSkin, float duration) {
    if (duration <= 0.f) {
        PublishLerp(*previousSkin, 1.f);
        co_return;
    }
    float progress = 0.f;
    PublishLerp(*previousSkin, progress);
    while (true) {
        co_await NextFrame{};
        // With a duration of 0.5 and frames of 0.2 seconds, the published progress is 0, 0.4, 0.8
        // and 1.2: the last value can pass 1 and goes to Skin::Lerp as it is.
        progress += Time::deltaTime() / duration;
        PublishLerp(*previousSkin, progress);
        if (progress >= 1.f)
            co_return;
    }
}

void SkinsManager::Validate(ContentReader& reader) {
    if (levelsPerSkin < 0) {
        const auto field = reader.EnterField("levelsPerSkin");
        reader.Fail("levelsPerSkin is " + std::to_string(levelsPerSkin) +
                    ": it must be 0 (every level has the first skin) or more");
    }
    const auto field = reader.EnterField("skins");
    for (size_t i = 0; i < skins.size(); ++i)
        if (!skins[i]) {
            const auto index = reader.EnterIndex(i);
            reader.Fail("an empty entry: every entry of the list must be a skin");
        }
}

// The blended skin, the running routine and the level subscription are run-time state and have no
// entry here.
void SkinsManager::Reflect(Fields& f) {
    f("ActiveSkin", activeSkin).Alias("activeSkin");
    f("SelectedSkinIndex", selectedSkinIndex).Alias("selectedSkinIndex");
    f("Skins", skins).Alias("skins");
    f("LerpTime", lerpTime).Alias("lerpTime");
    f("LevelsPerSkin", levelsPerSkin).Alias("levelsPerSkin");
    f("SkinsTagManager", skinsTagManager).Alias("skinsTagManager");
}

} // namespace arcade
