/*
 * Checks the shipped themes and scenes themselves rather than code, so a failure here usually
 * means that a content file needs editing. ThemePaths() finds the themes on disk, and each is
 * loaded as a skin and tested for registry order and for enough contrast between colours that are
 * seen together. CollectSetterTags() gathers the tag names used by setters across the content,
 * which are then looked up in the registry. A new theme file is covered without any change here.
 */
#include "engine/core/Assets.h"
#include "engine/platform/TestWorld.h"
#include "src/skins/ColorLAB.h"
#include "src/skins/Skin.h"
#include "src/skins/SkinsTagManager.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

using namespace arcade;

namespace {

// The authored themes, loaded from the game's content as the game loads them.
std::vector<std::string> ThemePaths() {
    // Whatever lies in the skins folder is taken for a theme, except the registry itself, which is
    // stored there as tags.
    std::vector<std::string> paths;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(VOLLEY_SOURCE_CONTENT_DIR) / "skins"))
        if (entry.path().stem() != "tags")
            paths.push_back("skins/" + entry.path().stem().string());
    // Directory iteration has no fixed order; sorting makes the themes run, and fail, in the same
    // order on each machine.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Every tag name a SkinSetter or fog setter names anywhere in a content file.
void CollectSetterTags(const nlohmann::json& value, bool inSetter, std::set<std::string>& names) {
    // The flag is passed down and never cleared, so a tag nested at any depth below a setter still
    // counts as named by it.
    if (value.is_object()) {
        // The key is tested before it is read, because indexing a const json object with a missing
        // key is undefined.
        const bool setter = value.contains("type") && value["type"].is_string() &&
                            (value["type"] == "SkinSetter" || value["type"] == "SkinColorSetterFogBehaviour");
        // A tag is recognised by its shape: a Name string in an object of at most three keys.
        // Larger objects that happen to have a Name are passed over, but their children are still
        // searched.
        if ((inSetter || setter) && value.contains("Name") && value["Name"].is_string() && value.size() <= 3)
            names.insert(value["Name"].get<std::string>());
        for (const auto& [key, item] : value.items())
            CollectSetterTags(item, inSetter || setter, names);
    } else if (value.is_array()) {
        for (const auto& item : value)
            CollectSetterTags(item, inSetter, names);
    }
}

} // namespace

TEST(SkinsContent, EveryThemeHoldsEachRegisteredTagInRegistryOrder) {
    TestWorld world;
    const auto registry = Assets::Load<SkinsTagManager>("skins/tags");
    ASSERT_NE(registry, nullptr);
    const std::vector<std::string> themes = ThemePaths();
    // The loop below would pass on an empty list, so a wrong folder has to fail here.
    EXPECT_GE(themes.size(), 6u);
    for (const std::string& path : themes) {
        SCOPED_TRACE(path);
        const auto skin = Assets::Load<Skin>(path);
        ASSERT_NE(skin, nullptr);
        // A blend pairs entries by position: a theme out of order would blend the sky into the grass.
        Skin synced;
        // The lists are copied so that UpdateSkin() reorders the copy and the loaded theme stays
        // as the thing to compare. If a file held C2 before C1, the copy would start with C1 and
        // the names would differ at position 0.
        synced.Colors = skin->Colors;
        synced.Gradients = skin->Gradients;
        synced.Sprites = skin->Sprites;
        synced.UpdateSkin(*registry);
        // A tag missing from the theme makes the synced list longer, and an unregistered one makes
        // it shorter. The check must stop the test, as the loops index both lists with one
        // counter.
        ASSERT_EQ(synced.Colors.size(), skin->Colors.size());
        ASSERT_EQ(synced.Gradients.size(), skin->Gradients.size());
        for (size_t i = 0; i < skin->Colors.size(); ++i) {
            EXPECT_EQ(skin->Colors[i].Tag.name, synced.Colors[i].Tag.name);
            EXPECT_EQ(skin->Colors[i].Value, synced.Colors[i].Value);
        }
        for (size_t i = 0; i < skin->Gradients.size(); ++i)
            EXPECT_EQ(skin->Gradients[i].Tag.name, synced.Gradients[i].Tag.name);
    }
}

TEST(SkinsContent, TextsKeepTheirContrastAgainstTheirPanelsInEveryTheme) {
    TestWorld world;
    // Perceptual distance in L*a*b*: below about 40 a text starts to sink into what it sits on.
    constexpr float MIN_DISTANCE = 40.f;
    // HudText appears three times because it has to read against its outline, the badge and the
    // panel alike; passing one pair does not excuse another.
    const std::pair<const char*, const char*> pairs[] = {{"Text", "Panel"},
                                                         {"ButtonText", "Button"},
                                                         {"HudText", "TextOutline"},
                                                         {"HudText", "Badge"},
                                                         {"HudText", "Panel"}};
    for (const std::string& path : ThemePaths()) {
        const auto skin = Assets::Load<Skin>(path);
        for (const auto& [text, panel] : pairs) {
            const ColorLAB a(skin->GetColor(SkinTag(text, SkinTag::SkinTagType::Color)));
            const ColorLAB b(skin->GetColor(SkinTag(panel, SkinTag::SkinTagType::Color)));
            EXPECT_GE(ColorLAB::Distance(a, b), MIN_DISTANCE) << path << ": " << text << " on " << panel;
        }
    }
}

TEST(SkinsContent, EnemiesStandOutFromTheGroundAndFromEachOtherInEveryTheme) {
    TestWorld world;
    // The same L*a*b* distance as for texts where a part must read on what is behind it; a little
    // less where two parts of an enemy only need to look different from each other.
    struct Pair {
        const char* part;
        const char* against;
        float minDistance;
    };
    // Rows are independent, so one colour may have several limits to meet at once: EnemyOutline
    // must be 40 away from Ground, GroundPath and GroundEdge and also 25 away from EnemyBody.
    const Pair pairs[] = {
        {"EnemyOutline", "Ground", 40.f},     {"EnemyOutline", "GroundPath", 40.f},
        {"EnemyOutline", "GroundEdge", 40.f}, {"EnemyOutline", "EnemyBody", 25.f},
        {"EnemyEyes", "EnemyBody", 25.f},     {"ThrowerCloth", "EnemyCloth", 30.f},
        {"ThrowerMark", "Ground", 30.f},      {"ThrowerMark", "GroundPath", 30.f},
        {"ThrowerMark", "EnemyBody", 30.f},
    };
    for (const std::string& path : ThemePaths()) {
        const auto skin = Assets::Load<Skin>(path);
        for (const Pair& pair : pairs) {
            const Color part = skin->GetColor(SkinTag(pair.part, SkinTag::SkinTagType::Color));
            // A missing tag reads as Clear, which could still lie far enough from the other colour
            // to pass. The alpha test catches that before any distance is taken.
            ASSERT_GT(part.a, 0.f) << path << " has no " << pair.part;
            const ColorLAB a(part);
            const ColorLAB b(skin->GetColor(SkinTag(pair.against, SkinTag::SkinTagType::Color)));
            EXPECT_GE(ColorLAB::Distance(a, b), pair.minDistance)
                << path << ": " << pair.part << " on " << pair.against;
        }
    }
}

TEST(SkinsContent, EverySetterInTheContentNamesARegisteredTag) {
    TestWorld world;
    const auto registry = Assets::Load<SkinsTagManager>("skins/tags");
    std::set<std::string> registered;
    // Names from the three containers go into one set, so the test asks whether a name is
    // registered at all, not whether its type suits the setter.
    for (const auto* container : {&registry->ColorSkinTagsContainer(), &registry->GradientSkinTagsContainer(),
                                  &registry->SpriteSkinTagsContainer()})
        for (const SkinTag& tag : container->SkinTags())
            registered.insert(tag.name);
    std::set<std::string> used;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VOLLEY_SOURCE_CONTENT_DIR)) {
        if (entry.path().extension() != ".json")
            continue;
        // Parsing throws on malformed JSON, so a broken file anywhere in the content also fails
        // this test.
        std::ifstream file(entry.path());
        CollectSetterTags(nlohmann::json::parse(file), false, used);
    }
    // If the collector stopped recognising setters, the loop below would have nothing to check and
    // would pass; the lower bound prevents that.
    EXPECT_GE(used.size(), 20u);
    for (const std::string& name : used)
        EXPECT_TRUE(registered.count(name)) << "'" << name << "' is named by a setter but not registered";
}
