/*
 * Moves the skins manager's list to and from the key-value store, one JSON text per skin plus a
 * count for the set. The isDefault flag picks the custom or the default set by its key prefix
 * alone, so both share the same code. A load reads and checks the whole set into a separate list
 * and swaps it in at the end. On creation the default snapshot has to be written before the custom
 * set is loaded, since both work on the manager's one list.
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
#include "src/skins/SkinsTagManager.h"

#include <algorithm>
#include <vector>

namespace arcade {

ENGINE_COMPONENT(SkinsSerializeManager);

namespace {

KeyValueStore& Store() {
    return World::Current().Store();
}

} // namespace

// Index 3 gives "Skin 3" for the custom set and "DefaultSkin 3" for the default one. Saved sets
// are found by these exact texts, so changing the format orphans them.
std::string SkinsSerializeManager::GetSkinKey(int index, bool isDefault) {
    return std::string(isDefault ? DEFAULT_KEY : "") + SKINS_PREFIX_KEY + " " + std::to_string(index);
}

std::string SkinsSerializeManager::GetSerializedSkinsCountKey(bool isDefault) {
    return std::string(isDefault ? DEFAULT_KEY : "") + SKINS_COUNT_KEY;
}

int SkinsSerializeManager::GetSerializedSkinsCount(bool isDefault) const {
    return Store().GetInt(GetSerializedSkinsCountKey(isDefault), 0);
}

int SkinsSerializeManager::GetLoadableSkinsCount(bool isDefault) const {
    const int stored = GetSerializedSkinsCount(isDefault);
    if (stored <= 0)
        return 0;
    // The cap also bounds the key lookups below, however large the stored count is.
    const int bound = std::min(stored, MAX_STORED_SKINS);
    int present = 0;
    // Stops at the first gap: with a count of 5 and texts 0, 1 and 3 present, the answer is 2 and
    // text 3 is not read.
    while (present < bound && Store().HasKey(GetSkinKey(present, isDefault)))
        ++present;
    // No texts at all is the load's to refuse, with its own line.
    if (present > 0 && present < stored)
        Log::Warning("The store counts " + std::to_string(stored) + " skins under '" +
                         GetSerializedSkinsCountKey(isDefault) + "' but " +
                         (present < bound ? "holds only " + std::to_string(present) + " of their texts"
                                          : "a set holds at most " + std::to_string(MAX_STORED_SKINS)) +
                         "; " + std::to_string(present) + " are read.",
                     this);
    return present;
}

void SkinsSerializeManager::SetSerializedSkinsCount(int count, bool isDefault) {
    Store().SetInt(GetSerializedSkinsCountKey(isDefault), count);
}

// Writes the text only; the count and the call to Save are left to the caller, as in
// SerializeSkins.
void SkinsSerializeManager::SaveSkin(int index, const Skin& skin, bool isDefault) {
    Store().SetString(GetSkinKey(index, isDefault), ToJson(skin).dump());
}

void SkinsSerializeManager::SerializeSkins(bool isDefault) {
    const std::vector<std::shared_ptr<Skin>>& skins = SkinsManager::Instance()->Skins();
    for (size_t i = 0; i < skins.size(); ++i)
        SaveSkin(static_cast<int>(i), *skins[i], isDefault);
    // The count decides how much of the set is read. Saving 3 skins over a set of 5 leaves the
    // texts of skins 3 and 4 in the store, but a load stops before them. An empty list writes 0,
    // which reads as a set never saved.
    SetSerializedSkinsCount(static_cast<int>(skins.size()), isDefault);
    Store().Save();
}

std::shared_ptr<Skin> SkinsSerializeManager::LoadSkin(int index, bool isDefault) {
    const std::string key = GetSkinKey(index, isDefault);
    const std::string text = Store().GetString(key, "");
    // Built directly, not through Assets: a loaded skin keeps exactly what was stored.
    auto skin = std::make_shared<Skin>();
    skin->SetName("Skin " + std::to_string(index));
    // A missing or empty text is not an error: the result is a newly built skin with only its name
    // set. Callers get nullptr just for a text that fails to parse as a skin.
    if (text.empty())
        return skin;
    try {
        // This may fail after filling part of the skin, which is harmless to the list because the
        // skin is still local.
        OverwriteFromJson(text, *skin);
    } catch (const ContentError& error) {
        Log::Error("The stored skin '" + key + "' is not a skin, so it was not loaded: " + error.what(),
                   this);
        return nullptr;
    }
    return skin;
}

namespace {

// Whether the skin gives a value to at least one of the registry's tags: one that shares none would
// be nothing but the defaults (a white game) once fitted to it.
bool SharesATagWith(const Skin& skin, const SkinsTagManager& registry) {
    // One match in any of the three kinds is enough, and each kind is looked up in its own
    // container, so a colour tag listed only among the sprite tags does not count.
    for (const SkinColor& entry : skin.Colors)
        if (registry.ColorSkinTagsContainer().Contains(entry.Tag))
            return true;
    for (const SkinGradient& entry : skin.Gradients)
        if (registry.GradientSkinTagsContainer().Contains(entry.Tag))
            return true;
    for (const SkinSprite& entry : skin.Sprites)
        if (registry.SpriteSkinTagsContainer().Contains(entry.Tag))
            return true;
    return false;
}

} // namespace

// Changes the list but not the active skin, which stays until the manager's next ChangeSkin. A
// stored count of 0 is not refused here: it loads as an empty list.
bool SkinsSerializeManager::LoadSkins(bool isDefault) {
    const int stored = GetSerializedSkinsCount(isDefault);
    const int count = GetLoadableSkinsCount(isDefault);
    Log::Info("Trying to load " + std::to_string(count) + " skins", this);
    std::vector<std::shared_ptr<Skin>>& skins = SkinsManager::Instance()->EditSkins();
    // Tells a set that was counted but has no readable texts from one with a count of 0.
    if (stored > 0 && count == 0) {
        Log::Error("The stored skin set under '" + GetSerializedSkinsCountKey(isDefault) +
                       "' has no skins to read, so the skins in use are kept.",
                   this);
        return false;
    }
    // Every stored skin is read before the list is touched, so one bad text leaves the skins in use whole.
    std::vector<std::shared_ptr<Skin>> loaded;
    loaded.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<Skin> skin = LoadSkin(i, isDefault);
        if (!skin)
            return false;
        loaded.push_back(std::move(skin));
    }
    // Without a registry there is nothing to compare with, so the tag check is skipped.
    if (const std::shared_ptr<SkinsTagManager>& registry = SkinsManager::Instance()->SkinsTagManager())
        for (size_t i = 0; i < loaded.size(); ++i)
            if (!SharesATagWith(*loaded[i], *registry)) {
                Log::Error("The stored skin '" + GetSkinKey(static_cast<int>(i), isDefault) +
                               "' has none of the tag registry's tags, so the stored set was not loaded and "
                               "the skins in use are kept.",
                           this);
                return false;
            }
    // The only write to the manager's list, reached once every skin has passed.
    skins = std::move(loaded);
    return true;
}

void SkinsSerializeManager::TryToLoadSkins(bool isDefault) {
    // Without this test a set never saved would load as an empty list and replace the skins in
    // use.
    if (AreSkinsSet(isDefault))
        LoadSkins(isDefault);
}

void SkinsSerializeManager::TryToSerializeDefaultSkins() {
    // Writes the snapshot only while none exists, so authored skins changed later do not replace
    // it. An empty authored list stores a count of 0, and the next call tries again.
    if (!AreSkinsSet(true))
        SerializeSkins(true);
}

void SkinsSerializeManager::ResetSkin(int index) {
    std::vector<std::shared_ptr<Skin>>& skins = SkinsManager::Instance()->EditSkins();
    if (index < 0 || static_cast<size_t>(index) >= skins.size())
        throw IndexOutOfRangeError("There is no skin " + std::to_string(index) + " among " +
                                   std::to_string(skins.size()) + " to reset.");
    // The entry gets a new object, so whoever holds the old skin keeps it. If the default text is
    // bad, the entry stays as it was. The stored custom set is not touched.
    if (std::shared_ptr<Skin> skin = LoadSkin(index, true))
        skins[static_cast<size_t>(index)] = std::move(skin);
}

void SkinsSerializeManager::ResetSkins() {
    // Only the count is cleared, and only after a successful load, so a failed reset leaves the
    // custom set loadable. Its texts remain in the store.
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
    // Must come before the custom load, or the player's saved skins would be snapshotted as the
    // defaults.
    TryToSerializeDefaultSkins();
    TryToLoadCustomSkins();
    // Skins saved under an older registry are brought in line with it, or a blend would reject them.
    if (manager->SkinsTagManager())
        for (const std::shared_ptr<Skin>& skin : manager->Skins())
            skin->UpdateSkin(*manager->SkinsTagManager());
}

void SkinsSerializeManager::Reflect(Fields& f) {
    f("RestoreSavedSkinsOnCreate", restoreSavedSkinsOnCreate).Alias("restoreSavedSkinsOnCreate");
}

} // namespace arcade
