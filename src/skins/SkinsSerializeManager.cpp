/*
 * Stores the manager's skins as JSON texts under numbered keys, with a count beside them that says
 * how many to read back. The custom and default sets use the same code and differ only in a key
 * prefix, chosen by isDefault. A count of 0 stands for a set that was not saved. On creation the
 * default set is written before the custom one is loaded, and the loaded skins are then matched to
 * the tag registry.
 */
#include "src/skins/SkinsSerializeManager.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "src/skins/SkinsManager.h"

#include <vector>

namespace volley {

VOLLEY_COMPONENT(SkinsSerializeManager);

namespace {

KeyValueStore& Store() {
    return World::Current().Store();
}

} // namespace

std::string SkinsSerializeManager::GetSkinKey(int index, bool isDefault) {
    // Index 2 gives "Skin 2" in the custom set and "DefaultSkin 2" in the default one. Saved data
    // is found by these keys, so changing their form orphans it.
    return std::string(isDefault ? DEFAULT_KEY : "") + SKINS_PREFIX_KEY + " " + std::to_string(index);
}

std::string SkinsSerializeManager::GetSerializedSkinsCountKey(bool isDefault) {
    return std::string(isDefault ? DEFAULT_KEY : "") + SKINS_COUNT_KEY;
}

int SkinsSerializeManager::GetSerializedSkinsCount(bool isDefault) const {
    return Store().GetInt(GetSerializedSkinsCountKey(isDefault), 0);
}

void SkinsSerializeManager::SetSerializedSkinsCount(int count, bool isDefault) {
    Store().SetInt(GetSerializedSkinsCountKey(isDefault), count);
}

void SkinsSerializeManager::SaveSkin(int index, const Skin& skin, bool isDefault) {
    Store().SetString(GetSkinKey(index, isDefault), ToJson(skin).dump());
}

void SkinsSerializeManager::SerializeSkins(bool isDefault) {
    const std::vector<std::shared_ptr<Skin>>& skins = SkinsManager::Instance()->Skins();
    for (size_t i = 0; i < skins.size(); ++i)
        SaveSkin(static_cast<int>(i), *skins[i], isDefault);
    // After a longer list was saved, texts past the new count stay in the store, but LoadSkins
    // stops at the count and ignores them.
    SetSerializedSkinsCount(static_cast<int>(skins.size()), isDefault);
    Store().Save();
}

std::shared_ptr<Skin> SkinsSerializeManager::LoadSkin(int index, bool isDefault) {
    const std::string key = GetSkinKey(index, isDefault);
    const std::string text = Store().GetString(key, "");
    // Built directly, not through Assets: a loaded skin keeps exactly what was stored.
    auto skin = std::make_shared<Skin>();
    skin->SetName("Skin " + std::to_string(index));
    // A missing or empty text is not an error: the caller gets a new skin with only its name set.
    if (text.empty())
        return skin;
    try {
        OverwriteFromJson(text, *skin);
    } catch (const ContentError& error) {
        Log::Error("The stored skin '" + key + "' is not a skin, so it was not loaded: " + error.what(), this);
        return nullptr;
    }
    return skin;
}

bool SkinsSerializeManager::LoadSkins(bool isDefault) {
    const int count = GetSerializedSkinsCount(isDefault);
    Log::Info("Trying to load " + std::to_string(count) + " skins", this);
    // Every stored skin is read before the list is touched, so one bad text leaves the skins in use whole.
    std::vector<std::shared_ptr<Skin>> loaded;
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<Skin> skin = LoadSkin(i, isDefault);
        if (!skin)
            return false;
        loaded.push_back(std::move(skin));
    }
    // Only the list is replaced. The active skin and the selected index stay as they were until
    // ChangeSkin is called.
    std::vector<std::shared_ptr<Skin>>& skins = SkinsManager::Instance()->EditSkins();
    skins = std::move(loaded);
    return true;
}

void SkinsSerializeManager::TryToLoadSkins(bool isDefault) {
    // Without this test a count of 0 would make LoadSkins swap in an empty list and report
    // success.
    if (GetSerializedSkinsCount(isDefault) != 0)
        LoadSkins(isDefault);
}

void SkinsSerializeManager::TryToSerializeDefaultSkins() {
    // A default set already stored is left alone, so later edits to the skins don't replace the
    // snapshot.
    if (GetSerializedSkinsCount(true) == 0)
        SerializeSkins(true);
}

void SkinsSerializeManager::ResetSkin(int index) {
    std::vector<std::shared_ptr<Skin>>& skins = SkinsManager::Instance()->EditSkins();
    if (index < 0 || static_cast<size_t>(index) >= skins.size())
        throw IndexOutOfRangeError("There is no skin " + std::to_string(index) + " among " +
                                   std::to_string(skins.size()) + " to reset.");
    // When the default text can't be read, the skin in the list stays.
    if (std::shared_ptr<Skin> skin = LoadSkin(index, true))
        skins[static_cast<size_t>(index)] = std::move(skin);
}

void SkinsSerializeManager::ResetSkins() {
    // The custom count is cleared only once the defaults are in place; a failed load leaves the
    // custom set marked as saved.
    if (LoadSkins(true))
        SetSerializedSkinsCount(0, false);
}

void SkinsSerializeManager::OnCreate() {
    ComponentSingleton::OnCreate();
    if (!restoreSavedSkinsOnCreate)
        return;
    const Ref<SkinsManager> manager = SkinsManager::Instance();
    if (!manager)
        return;
    // This must come before the custom set is loaded, or the player's saved skins would be
    // recorded as the defaults.
    TryToSerializeDefaultSkins();
    TryToLoadCustomSkins();
    // Skins saved under an older registry are brought in line with it, or a blend would reject them.
    if (manager->SkinsTagManager())
        for (const std::shared_ptr<Skin>& skin : manager->Skins())
            skin->UpdateSkin(*manager->SkinsTagManager());
}

void SkinsSerializeManager::Reflect(Fields& f) {
    f("restoreSavedSkinsOnCreate", restoreSavedSkinsOnCreate);
}

} // namespace volley
