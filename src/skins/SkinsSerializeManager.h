#pragma once

#include "src/core/ComponentSingleton.h"
#include "src/skins/Skin.h"

#include <memory>
#include <string>

namespace arcade {

// Saves the skins manager's list into the key-value store and loads it back: the custom set ("Skin N",
// "SkinCount") and the default set, a snapshot of the authored skins written once, to reset to.
class SkinsSerializeManager : public ComponentSingleton<SkinsSerializeManager> {
public:
    static constexpr const char* SKINS_PREFIX_KEY = "Skin";
    static constexpr const char* SKINS_COUNT_KEY = "SkinCount";
    static constexpr const char* DEFAULT_KEY = "Default";
    // The most skins a stored set is read with, whatever its count says: a damaged count cannot make
    // the game build more.
    static constexpr int MAX_STORED_SKINS = 1000;

    void SaveCurrentSkins() { SerializeSkins(false); }
    // Puts default skin `index` in place of the manager's skin at `index`; the active skin stays.
    void ResetSkin(int index);
    // Loads the default set and marks the custom set as not saved.
    void ResetSkins();

    static std::string GetSkinKey(int index, bool isDefault);
    static std::string GetSerializedSkinsCountKey(bool isDefault);
    int GetSerializedSkinsCount(bool isDefault) const;
    // How many skins a load reads: the stored count, 0 when it is 0 or less, never more than the texts
    // stored from "Skin 0" on without a gap, nor MAX_STORED_SKINS; one warning line when it cuts a set.
    int GetLoadableSkinsCount(bool isDefault) const;
    void SetSerializedSkinsCount(int count, bool isDefault);
    // A count of 0 or less means the set was never saved.
    bool AreSkinsSet(bool isDefault) const { return GetSerializedSkinsCount(isDefault) > 0; }

    void SaveSkin(int index, const Skin& skin, bool isDefault);
    void SerializeSkins(bool isDefault);
    // The stored skin, named "Skin <index>"; nullptr, with one error line naming the key, when the
    // stored text is not a skin.
    std::shared_ptr<Skin> LoadSkin(int index, bool isDefault);
    // Replaces the manager's list with the stored set; false, the list left whole and one error line,
    // when a stored skin is bad, the set counted but has no texts, or a skin shares no tag with the
    // manager's registry.
    bool LoadSkins(bool isDefault);
    void TryToLoadSkins(bool isDefault);
    void TryToLoadDefaultSkins() { TryToLoadSkins(true); }
    void TryToLoadCustomSkins() { TryToLoadSkins(false); }
    void TryToSerializeDefaultSkins();

    // With restoreSavedSkinsOnCreate (the game's scene sets it), creation snapshots the authored skins
    // as the default set the first time and then loads the custom set, so a saved set outlives a restart.
    void OnCreate() override;
    void Reflect(Fields& f) override;

private:
    bool restoreSavedSkinsOnCreate = false;
};

} // namespace arcade
