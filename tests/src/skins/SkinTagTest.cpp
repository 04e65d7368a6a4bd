/*
 * Checks how a skin tag gets its identity and how a list of tags uses it. A name is hashed to an
 * id, unless the JSON already carries one, and comparison, hashing and container lookup then work
 * on that id and leave the type aside. Equals() on a std::any is where the type counts again. As
 * the id decides, two tags with one name but different types cannot both enter a container that
 * refuses duplicates.
 */
#include "src/skins/SkinTag.h"

#include "engine/core/ContentReader.h"
#include "src/skins/SkinsTagsContainer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

using namespace arcade;
using Type = SkinTag::SkinTagType;

TEST(SkinTag, IdsAreTheStoredHashOfTheName) {
    // Ids are stored in content and saved skins: these values must never change.
    EXPECT_EQ(SkinTag::ComputeId("NotSet"), -1018465893);
    EXPECT_EQ(SkinTag::ComputeId("Button"), 1993771182);
    EXPECT_EQ(SkinTag::Button.Id(), 1993771182);
    // An odd length ends on h1; text past a zero code unit takes no part.
    EXPECT_NE(SkinTag::ComputeId("Butto"), SkinTag::ComputeId("Button"));
    // The length 10 is passed because a string built from the bare literal would end at the zero
    // and never bring xyz to the hash.
    EXPECT_EQ(SkinTag::ComputeId(std::string("Button\0xyz", 10)), SkinTag::ComputeId("Button"));
    // Names are hashed as UTF-16: one unit for an accented letter, a surrogate pair past the basic plane.
    EXPECT_EQ(SkinTag::ComputeId("Caf\xC3\xA9"), -1758327807);
    EXPECT_EQ(SkinTag::ComputeId("\xF0\x9F\x8E\xAF"), 1710862731);
}

// A written id is kept, under its name or its former spelling; only a tag without one takes its name's.
TEST(SkinTag, AnIdWrittenInContentIsKeptAndAMissingOneComesFromTheName) {
    // The written ids 5 and 6 differ from the hash of Button, so a loader that recomputed the id
    // would be caught.
    const struct {
        const char* text;
        int id;
    } cases[] = {
        {R"({"Name": "Button", "Id": 5})", 5},
        {R"({"name": "Button", "id": 6})", 6},
        {R"({"Name": "Button"})", 1993771182},
    };
    for (const auto& c : cases) {
        SkinTag tag;
        engine::ContentReader reader("skins/tags");
        engine::FieldCodec<SkinTag>::Load(tag, nlohmann::json::parse(c.text), reader);
        EXPECT_EQ(tag.id, c.id) << c.text;
        EXPECT_EQ(tag.name, "Button") << c.text;
    }
}

TEST(SkinTag, EqualityIsByIdAloneExceptForTheUntypedTest) {
    const SkinTag notSets[] = {SkinTag::NotSet, SkinTag::NotSetColor, SkinTag::NotSetGradient,
                               SkinTag::NotSetSprite, SkinTag("NotSet", Type::Color)};
    for (const SkinTag& a : notSets)
        for (const SkinTag& b : notSets)
            EXPECT_TRUE(a == b && !(a != b)) << a.name << " " << static_cast<int>(b.skinTagType);

    EXPECT_EQ(SkinTag("Sky", Type::Color), SkinTag("Sky", Type::Gradient));
    EXPECT_NE(SkinTag("Sky", Type::Color), SkinTag("Fog", Type::Color));

    // Equals() is stricter than ==: the colour and gradient forms are equal above but differ here
    // by type. A std::any holding another type, or nothing, gives false instead of throwing.
    EXPECT_TRUE(SkinTag::NotSetColor.Equals(std::any(SkinTag::NotSetColor)));
    EXPECT_FALSE(SkinTag::NotSetColor.Equals(std::any(SkinTag::NotSetGradient)));
    EXPECT_FALSE(SkinTag::NotSetColor.Equals(std::any(std::string("NotSet"))));
    EXPECT_FALSE(SkinTag::NotSetColor.Equals(std::any()));

    // Two of the three tags share the NotSet id, so the set keeps one of them beside Button; this
    // needs equal tags to hash alike.
    std::unordered_set<SkinTag> set{SkinTag::NotSetColor, SkinTag::NotSetSprite, SkinTag::Button};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(std::hash<SkinTag>{}(SkinTag::Button), static_cast<size_t>(SkinTag::Button.Id()));
}

TEST(SkinTag, ToStringSpacesTheWordsOfTheName) {
    // A capital after the first character gets a space before it unless one is there already, so a
    // run of capitals is split letter by letter, as in UIText.
    const std::pair<const char*, const char*> cases[] = {{"SliderBackground", "Slider Background"},
                                                         {"Button", "Button"},
                                                         {"Enemy Body", "Enemy Body"},
                                                         {"UIText", "U I Text"},
                                                         {"", ""},
                                                         {"sky", "sky"}};
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(SkinTag(name, Type::Color).ToString(), shown);
}

TEST(SkinsTagsContainer, FindsAddsAndRemovesByIdWithZeroForAMissingTag) {
    SkinsTagsContainer container;
    container.Add(SkinTag("None", Type::Color), true);
    container.Add(SkinTag("Sky", Type::Color), true);
    container.Add(SkinTag("Sky", Type::Gradient), true); // same id: refused
    container.Add(SkinTag("Fog", Type::Color), false);
    container.Add(SkinTag("Fog", Type::Color), false); // duplicates allowed without the flag
    EXPECT_EQ(container.Count(), 4u);
    EXPECT_EQ(container.FindIndex(SkinTag("Sky", Type::Undefined)), 1);
    EXPECT_EQ(container.FindIndex(SkinTag("Fog", Type::Color)), 2);
    // A missing tag gives 0, the same answer as the tag stored at 0. Position 0 is therefore given
    // to None, and an index of 0 does not prove that a tag was found.
    EXPECT_EQ(container.FindIndex(SkinTag("Ground", Type::Color)), 0);
    EXPECT_EQ(container.FindIndex(SkinTag("None", Type::Color)), 0);

    auto copy = container.SkinTags();
    copy.clear();
    EXPECT_EQ(container.Count(), 4u);

    // One call takes out one entry: the first leaves the second Fog in place, the next removes it,
    // and the third finds nothing and returns false.
    EXPECT_TRUE(container.Remove(SkinTag("Fog", Type::Color)));
    EXPECT_TRUE(container.Contains(SkinTag("Fog", Type::Color)));
    EXPECT_TRUE(container.Remove(SkinTag("Fog", Type::Color)));
    EXPECT_FALSE(container.Remove(SkinTag("Fog", Type::Color)));
    container.Clear();
    EXPECT_EQ(container.Count(), 0u);
}
