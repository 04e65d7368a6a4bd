/*
 * Tests how skin sets are written to a key-value store and read back, including when the stored
 * data is damaged. A test puts skins into the manager, has the serializer save or load, then
 * inspects the store, the skins in use and the captured log lines. The bool given to the
 * serializer selects the set: true is the default set, counted by DefaultSkinCount, and false the
 * custom one, counted by SkinCount. The count decides how many numbered texts belong to a set, so
 * leftover texts beyond it mean nothing.
 */
#include "src/skins/SkinsSerializeManager.h"

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "src/support/SkinsFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace arcade;
using namespace volleytest;

namespace {

// The registry holds the colour tags C1 and C2, the gradient tag G1 and the sprite tag S1, besides
// the reserved ones. Tests that load stored JSON depend on exactly these names being known.
struct SerializeFixture : SkinsFixture {
    SkinsSerializeManager* serializer = nullptr;
    std::vector<std::string> logged;
    int listener = 0;

    SerializeFixture() : SkinsFixture(2, 1, 1) {
        serializer = &world.Add<SkinsSerializeManager>("Serializer");
        listener = Log::AddListener([this](const LogEntry& entry) { logged.push_back(entry.message); });
    }
    // The listener captures this, so it is removed before the members and then the base's world
    // are destroyed; a line logged during that teardown would otherwise be pushed into a dead
    // vector.
    ~SerializeFixture() { Log::RemoveListener(listener); }

    // Makes one skin per value, with that value as the red of tag C1, so a skin can be recognised
    // later by FirstRed alone.
    std::vector<std::shared_ptr<Skin>> Skins(std::initializer_list<float> reds) {
        std::vector<std::shared_ptr<Skin>> skins;
        for (float r : reds)
            skins.push_back(MakeSkin({Color(r, 0, 0, 1)}));
        return skins;
    }
    KeyValueStore& Store() { return world.Store(); }
};

float FirstRed(const Skin& skin) {
    return skin.Colors.at(0).Value.r;
}

} // namespace

TEST(SkinsSerializeManager, StoresEachSkinAsItsJsonUnderNumberedKeys) {
    SerializeFixture f;
    f.manager->EditSkins() = f.Skins({1, 0.5f, 0.25f});
    // Skin 0 is cut down to one colour and no gradients or sprites, so the expected JSON does not
    // depend on what the registry puts into a new skin.
    f.manager->Skins()[0]->Colors.resize(1);
    f.manager->Skins()[0]->Colors[0] =
        SkinColor(SkinTag("Button", SkinTag::SkinTagType::Color), Color(1, 0, 0, 1));
    f.manager->Skins()[0]->Gradients.clear();
    f.manager->Skins()[0]->Sprites.clear();
    f.serializer->SaveCurrentSkins();

    // Numbering starts at 0, so three skins end at "Skin 2". Saving the custom set must not create
    // the default set's count.
    EXPECT_EQ(f.Store().GetInt("SkinCount"), 3);
    EXPECT_TRUE(f.Store().HasKey("Skin 2"));
    EXPECT_FALSE(f.Store().HasKey("DefaultSkinCount"));
    // Both sides are compared as parsed JSON, so key order, spacing and 1 against 1.0 make no
    // difference.
    const nlohmann::json stored = nlohmann::json::parse(f.Store().GetString("Skin 0"));
    const nlohmann::json expected = nlohmann::json::parse(R"({"Colors": [{
        "SkinTag": {"Name": "Button", "Id": 1993771182, "SkinTagType": 1},
        "Color": {"r": 1, "g": 0, "b": 0, "a": 1}}], "Gradients": [], "Sprites": []})");
    EXPECT_EQ(stored, expected);
}

TEST(SkinsSerializeManager, ASavedSetReadsBackWithGradientsAndSpritesAndIsNamedByPosition) {
    SerializeFixture f;
    const std::shared_ptr<Sprite> circle = Assets::Load<Sprite>("ui/circle");
    ASSERT_NE(circle, nullptr);
    auto skins = f.Skins({0.1f, 0.2f});
    // Fixed mode and key times away from 0 and 1 are used so that a gradient rebuilt with default
    // settings would not compare equal.
    Gradient fixed({{Color(1, 0, 0, 1), 0.25f}, {Color(0, 0, 1, 1), 0.75f}}, {{0.5f, 0.f}, {1.f, 1.f}},
                   GradientMode::Fixed);
    skins[1]->SetGradient(SkinsFixture::GradientTag(1), fixed);
    skins[1]->SetSprite(SkinTag("S1", SkinTag::SkinTagType::Sprite), circle);
    f.manager->EditSkins() = skins;
    f.serializer->SerializeSkins(true);
    // Emptied so that whatever is found after the load can only have come from the store.
    f.manager->EditSkins().clear();

    f.serializer->LoadSkins(true);
    ASSERT_EQ(f.manager->Skins().size(), 2u);
    EXPECT_EQ(f.manager->Skins()[1]->Name(), "Skin 1");
    EXPECT_EQ(FirstRed(*f.manager->Skins()[1]), 0.2f);
    EXPECT_EQ(f.manager->Skins()[1]->GetGradient(SkinsFixture::GradientTag(1)), fixed);
    // Sprites are stored by content path, so the same asset comes back.
    EXPECT_EQ(f.manager->Skins()[1]->GetSprite(SkinTag("S1", SkinTag::SkinTagType::Sprite)), circle);
    // Compares the whole log since the fixture was made, so the save and the load together may
    // produce just this line. It stands before the single-skin loads below to keep them out of the
    // comparison.
    EXPECT_EQ(f.logged, (std::vector<std::string>{"Trying to load 2 skins"}));
    auto loaded = f.serializer->LoadSkin(1, true);
    EXPECT_EQ(loaded->Name(), "Skin 1");
    // Missing keys are empty skins, not errors.
    auto missing = f.serializer->LoadSkin(7, false);
    EXPECT_TRUE(missing->Colors.empty() && missing->Gradients.empty());
    EXPECT_EQ(missing->Name(), "Skin 7");
}

TEST(SkinsSerializeManager, TheDefaultSetIsWrittenOnceAndResetsTheCustomOne) {
    SerializeFixture f;
    f.manager->EditSkins() = f.Skins({1, 0.5f});
    f.serializer->TryToSerializeDefaultSkins();
    f.manager->EditSkins() = f.Skins({0.1f, 0.2f, 0.3f});
    // The default count is already 2, so this call must leave the stored set alone although three
    // skins are now in use.
    f.serializer->TryToSerializeDefaultSkins();
    EXPECT_EQ(f.Store().GetInt("DefaultSkinCount"), 2);

    f.serializer->SaveCurrentSkins();
    // Skin 1 goes back to its default red 0.5, while skin 2, which has no counterpart in the
    // two-skin default set, keeps 0.3. Index 3 is past the three skins in use and throws.
    f.serializer->ResetSkin(1);
    EXPECT_EQ(FirstRed(*f.manager->Skins()[1]), 0.5f);
    EXPECT_EQ(FirstRed(*f.manager->Skins()[2]), 0.3f);
    EXPECT_THROW(f.serializer->ResetSkin(3), IndexOutOfRangeError);

    f.serializer->ResetSkins();
    ASSERT_EQ(f.manager->Skins().size(), 2u);
    EXPECT_EQ(FirstRed(*f.manager->Skins()[0]), 1.f);
    // The fallback of -1 tells a stored 0 apart from a key that was removed.
    EXPECT_EQ(f.Store().GetInt("SkinCount", -1), 0);
    EXPECT_TRUE(f.Store().HasKey("Skin 2")); // the texts stay; the count says they are not a set

    f.serializer->TryToLoadCustomSkins(); // count 0: nothing happens
    EXPECT_EQ(f.manager->Skins().size(), 2u);
    f.Store().SetInt("SkinCount", 0);
    // Unlike TryToLoadCustomSkins, a direct load takes a count of 0 literally and replaces the
    // skins with an empty set.
    f.serializer->LoadSkins(false);
    EXPECT_TRUE(f.manager->Skins().empty());
}

TEST(SkinsSerializeManager, ABadStoredTextIsOneLineNamingItsKeyAndTheSkinsStayWhole) {
    // One text per kind of failure: broken syntax, a list of the wrong type, a wrong type deeper
    // inside a tag, and an unknown key.
    const char* bad[] = {"{not json", R"({"Colors": 3})", R"({"Colors": [{"SkinTag": {"Name": 5}}]})",
                         R"({"Colours": []})"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        SerializeFixture f;
        f.manager->EditSkins() = f.Skins({1, 0.5f});
        f.serializer->SaveCurrentSkins();
        // Only the second text is damaged. "Skin 0" still parses, so a load that applied skins as
        // it went would show red 1 instead of the 0.75 put in use next.
        f.Store().SetString("Skin 1", text);
        f.manager->EditSkins() = f.Skins({0.75f});
        f.logged.clear();

        f.serializer->LoadSkins(false);
        ASSERT_EQ(f.manager->Skins().size(), 1u);
        EXPECT_EQ(FirstRed(*f.manager->Skins()[0]), 0.75f);
        ASSERT_EQ(f.logged.size(), 2u);
        EXPECT_NE(f.logged[1].find("'Skin 1'"), std::string::npos) << f.logged[1];

        f.Store().SetString("DefaultSkin 0", text);
        f.Store().SetInt("DefaultSkinCount", 1);
        f.serializer->ResetSkins(); // a bad default set leaves the custom set counted
        EXPECT_EQ(f.Store().GetInt("SkinCount"), 2);
        // The single reset meets the same bad default text and must neither throw nor change the
        // skin.
        f.serializer->ResetSkin(0);
        EXPECT_EQ(FirstRed(*f.manager->Skins()[0]), 0.75f);
    }
}

// What a damaged or foreign store can hold under the custom set, and what loading it at start leaves:
// the stored set where it can be read and fitted, else the skins in use, with one line saying why.
TEST(SkinsSerializeManager, ADamagedStoredSetIsCutToItsTextsOrRefusedWithOneLine) {
    // These texts leave out the tag's Id, which a save does write; name and type are enough for a
    // tag to be matched. C1 is in the fixture's registry, "Elsewhere" is not.
    const std::string fitting = R"({"Colors": [{"SkinTag": {"Name": "C1", "SkinTagType": 1},
                                    "Color": {"r": 0.25, "g": 0, "b": 0, "a": 1}}]})";
    const std::string foreign = R"({"Colors": [{"SkinTag": {"Name": "Elsewhere", "SkinTagType": 1},
                                    "Color": {"r": 0.25, "g": 0, "b": 0, "a": 1}}]})";
    // An older registry's skin: one tag it still has, one it no longer knows.
    const std::string older = R"({"Colors": [{"SkinTag": {"Name": "Gone", "SkinTagType": 1},
                                  "Color": {"r": 0, "g": 1, "b": 0, "a": 1}},
                                 {"SkinTag": {"Name": "C2", "SkinTagType": 1},
                                  "Color": {"r": 0.25, "g": 0, "b": 0, "a": 1}}]})";
    struct Case {
        const char* name;
        int count;
        std::vector<std::string> texts; // "Skin 0", "Skin 1", ...
        size_t loaded;                  // 0: the skins in use are kept
        const char* redTag;             // the tag the loaded first skin holds at red 0.25
        LogLevel line;                  // the one line besides "Trying to load", Info for none
    };
    // An empty text means the key is never written. In the gap row the count is 3 but "Skin 1" is
    // absent, so reading stops after "Skin 0" and "Skin 2" is not picked up. One foreign skin
    // refuses the whole set, even beside a fitting one.
    const std::vector<Case> cases = {
        {"a negative count is nothing saved", -3, {fitting, fitting}, 0, "", LogLevel::Info},
        {"a count above the texts reads the texts", 10, {fitting, fitting}, 2, "C1", LogLevel::Warning},
        {"a count without texts is refused", 3, {}, 0, "", LogLevel::Error},
        {"a gap ends the set", 3, {fitting, "", fitting}, 1, "C1", LogLevel::Warning},
        {"texts of no skin at all are refused", 2, {"{}", "{}"}, 0, "", LogLevel::Error},
        {"a skin of another registry is refused", 2, {fitting, foreign}, 0, "", LogLevel::Error},
        {"a skin of an older registry loads", 1, {older}, 1, "C2", LogLevel::Info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerializeFixture f;
        const auto authored = f.Skins({0.75f, 0.5f, 0.1f});
        f.manager->EditSkins() = authored;
        f.Store().SetInt("SkinCount", c.count);
        for (size_t i = 0; i < c.texts.size(); ++i)
            if (!c.texts[i].empty())
                f.Store().SetString("Skin " + std::to_string(i), c.texts[i]);
        std::vector<LogEntry> entries;
        const int listener = Log::AddListener([&](const LogEntry& entry) { entries.push_back(entry); });
        f.serializer->TryToLoadCustomSkins();
        Log::RemoveListener(listener);

        if (c.loaded == 0) {
            // Compares shared pointers, so a refused load must leave the very same skin objects in
            // place, not equal copies.
            EXPECT_EQ(f.manager->Skins(), authored);
        } else {
            ASSERT_EQ(f.manager->Skins().size(), c.loaded);
            EXPECT_EQ(f.manager->Skins()[0]->GetColor(SkinTag(c.redTag, SkinTag::SkinTagType::Color)).r,
                      0.25f);
        }
        // The "Trying to load" line is set aside because it says nothing about the outcome; rfind
        // with position 0 matches only at the start of the message.
        std::vector<LogEntry> others;
        for (const LogEntry& entry : entries)
            if (entry.message.rfind("Trying to load", 0) != 0)
                others.push_back(entry);
        if (c.line == LogLevel::Info) {
            // The streamed message is evaluated only when the check fails, so front() is not
            // called on an empty vector.
            EXPECT_TRUE(others.empty()) << others.front().message;
        } else {
            ASSERT_EQ(others.size(), 1u);
            EXPECT_EQ(others[0].level, c.line) << others[0].message;
        }
    }
}

// However large the stored count, no more than MAX_STORED_SKINS skins are read.
TEST(SkinsSerializeManager, AStoredSetIsReadWithAtMostTheCap) {
    SerializeFixture f;
    f.manager->EditSkins() = f.Skins({0.3f});
    f.serializer->SaveCurrentSkins();
    const std::string text = f.Store().GetString("Skin 0");
    // The loop includes the cap itself, giving one text more than may be read. Reading therefore
    // ends at the cap and not at a missing key.
    for (int i = 1; i <= SkinsSerializeManager::MAX_STORED_SKINS; ++i)
        f.Store().SetString("Skin " + std::to_string(i), text);
    for (const int count : {SkinsSerializeManager::MAX_STORED_SKINS, 2147483647}) {
        SCOPED_TRACE(count);
        f.Store().SetInt("SkinCount", count);
        f.logged.clear();
        EXPECT_TRUE(f.serializer->LoadSkins(false));
        EXPECT_EQ(f.manager->Skins().size(), size_t(SkinsSerializeManager::MAX_STORED_SKINS));
        // A count equal to the cap logs just the loading line; a larger one adds a second line
        // about the cut.
        EXPECT_EQ(f.logged.size(), count == SkinsSerializeManager::MAX_STORED_SKINS ? 1u : 2u);
    }
}

// A default set counted 0 or less was never written: the authored skins are its snapshot again.
TEST(SkinsSerializeManager, ADefaultSetCountedBelowOneIsWrittenAgain) {
    // The last value is the smallest int, written as a subtraction because 2147483648 itself does
    // not fit in an int.
    for (const int count : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(count);
        SerializeFixture f;
        f.manager->EditSkins() = f.Skins({1, 0.5f});
        f.Store().SetInt("DefaultSkinCount", count);
        EXPECT_FALSE(f.serializer->AreSkinsSet(true));
        f.serializer->TryToSerializeDefaultSkins();
        EXPECT_EQ(f.Store().GetInt("DefaultSkinCount"), 2);
        EXPECT_TRUE(f.Store().HasKey("DefaultSkin 1"));
    }
}
