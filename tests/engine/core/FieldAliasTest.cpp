/*
 * Tests for fields that were renamed but still load under their former spelling, driven through
 * records that register their own fields in Reflect. The loading tests share a fixture that parses
 * JSON text into a Ball through a ContentReader and gathers the warnings logged on the way, so
 * each can check both the values and what was reported. The remaining tests need no log: they
 * query a Fields list directly, try field names against the casing rule, and turn a described
 * record into Markdown and JSON.
 */
#include "engine/core/ContentReader.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeDescription.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace aliastest {

struct Band {
    float width = 1.f;
    // Alias applies to the field registered just before it, so it must directly follow that
    // field's call.
    void Reflect(engine::Fields& f) { f("Width", width).Alias("width"); }
};

// A record whose fields were renamed: each keeps its former spelling loading.
struct Ball {
    float radius = 0.5f;
    int bounces = 0;
    std::vector<Band> bands;
    void Reflect(engine::Fields& f) {
        f("Radius", radius).Alias("radius");
        f("Bounces", bounces).Alias("_bounces");
        f("Bands", bands);
    }
};

} // namespace aliastest

namespace engine {
namespace {

using aliastest::Ball;
using nlohmann::json;

class FieldAliasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback captures this, so it must be removed in TearDown, before the fixture and
        // its warnings_ are destroyed. Other log levels are dropped, which keeps the counts below
        // exact.
        listener_ = Log::AddListener([this](const LogEntry& entry) {
            if (entry.level == LogLevel::Warning)
                warnings_.push_back(entry.message);
        });
    }
    void TearDown() override { Log::RemoveListener(listener_); }

    // Loads `text` into `ball` as the object "Court/Ball" of `file`.
    static void Load(Ball& ball, const std::string& file, const char* text) {
        // A new reader is made on every call, so nothing remembered between two loads can live in
        // the reader.
        ContentReader reader(file);
        reader.SetObjectPath("Court/Ball");
        FieldsOf(ball).Load(json::parse(text), reader);
    }

    std::vector<std::string> warnings_;
    int listener_ = 0;
};

TEST_F(FieldAliasTest, AFormerNameLoadsWithOneWarningNamingFileObjectAndBothNames) {
    Ball ball;
    Load(ball, "prefabs/old_ball.json",
         R"({"radius": 2, "_bounces": 3, "Bands": [{"width": 4}, {"Width": 5}]})");
    EXPECT_EQ(ball.radius, 2.f);
    EXPECT_EQ(ball.bounces, 3);
    ASSERT_EQ(ball.bands.size(), 2u);
    EXPECT_EQ(ball.bands[0].width, 4.f);
    EXPECT_EQ(ball.bands[1].width, 5.f);

    // One each for radius, _bounces and the first band's width; the second band uses the current
    // name and adds none. The order is that of Reflect, not of the parsed object, whose sorted
    // keys would put Bands first.
    ASSERT_EQ(warnings_.size(), 3u);
    const std::string& first = warnings_[0];
    for (const char* part : {"prefabs/old_ball.json", "'Court/Ball'", "'radius'", "'Radius'"})
        EXPECT_NE(first.find(part), std::string::npos) << part << " missing from: " << first;
    EXPECT_NE(warnings_[2].find("Bands[0].width"), std::string::npos) << warnings_[2];

    // The same file and object again (a prefab built for every level): no second warning.
    Load(ball, "prefabs/old_ball.json", R"({"radius": 6})");
    EXPECT_EQ(ball.radius, 6.f);
    EXPECT_EQ(warnings_.size(), 3u);
    // Another file is told about its own use.
    Load(ball, "prefabs/other_ball.json", R"({"radius": 7})");
    // Three from the first load, none from the repeat, one from this file. Because repeats are
    // remembered across readers, a new test should use its own file name or its warning may
    // already be spent.
    EXPECT_EQ(warnings_.size(), 4u);
}

TEST_F(FieldAliasTest, SavingWritesOnlyTheNewNamesAndNewContentLoadsSilently) {
    Ball ball;
    Load(ball, "prefabs/new_ball.json", R"({"Radius": 1.5, "Bounces": 2, "Bands": [{"Width": 3}]})");
    EXPECT_TRUE(warnings_.empty());
    // The whole object is compared, so a leftover former key would fail the test as surely as a
    // missing new one.
    EXPECT_EQ(FieldsOf(ball).Save(),
              json::parse(R"({"Radius": 1.5, "Bounces": 2, "Bands": [{"Width": 3}]})"));
}

TEST_F(FieldAliasTest, BothNamesOfOneFieldAreAContentErrorNamingThem) {
    Ball ball;
    try {
        Load(ball, "prefabs/both.json", R"({"radius": 1, "Radius": 2})");
        FAIL() << "loaded both spellings";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("prefabs/both.json"), std::string::npos) << what;
        EXPECT_NE(what.find("'radius' is the former name of 'Radius'"), std::string::npos) << what;
    }
    // Still the initial value: the clash is refused before either 1 or 2 is stored.
    EXPECT_EQ(ball.radius, 0.5f);
}

TEST(FieldAliasList, FindsByNameOrFormerNameAndRefusesAliasesThatClash) {
    Ball ball;
    const Fields fields = FieldsOf(ball);
    EXPECT_EQ(fields.Find("radius"), nullptr);
    // An ASSERT, because the next line dereferences the result.
    ASSERT_NE(fields.FindNameOrAlias("radius"), nullptr);
    EXPECT_EQ(fields.FindNameOrAlias("radius")->name, "Radius");
    EXPECT_EQ(fields.FindNameOrAlias("Radius")->alias, "radius");
    EXPECT_EQ(fields.FindNameOrAlias("width"), nullptr); // a nested record's alias is its own

    float a = 0, b = 0;
    Fields clash;
    EXPECT_THROW(clash.Alias("a"), EngineError); // no field yet
    clash("A", a).Alias("a");
    clash("B", b);
    // The target here is B, the latest field. "A" is refused as another field's current name, and
    // "a" below as another field's former name.
    EXPECT_THROW(clash.Alias("A"), EngineError);
    EXPECT_THROW(clash.Alias("a"), EngineError);
}

TEST(FieldNameCasing, PascalCaseIsACapitalThenLettersAndDigits) {
    const struct {
        const char* name;
        bool pascal;
    } cases[] = {
        {"Radius", true},      {"FieldOfView", true}, {"UIScale", true}, {"HDR", true},
        {"Swing1Limit", true}, {"X", true},           {"radius", false}, {"anchorMin", false},
        {"_target", false},    {"Max_Count", false},  {"1Limit", false}, {"", false},
        {"Über", false},       {"Field Name", false},
    };
    // The name is added to the failure message because all cases share one expectation.
    for (const auto& c : cases)
        EXPECT_EQ(IsPascalCaseFieldName(c.name), c.pascal) << c.name;
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// What --list-types and the content reference print: names, kinds, defaults, former names, and the
// fields of the records a list holds, read from a fresh record.
TEST(TypeDescriptionTest, DescribesNamesKindsDefaultsFormerNamesAndRecordsInsideLists) {
    Ball ball;
    // Set before describing, to show that the reported default is the value held by the record
    // passed in: 2.5, not the 0.5 from its declaration.
    ball.radius = 2.5f;
    ball.bands.resize(3);
    const std::vector<FieldDescription> fields = DescribeFields(FieldsOf(ball));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].name, "Radius");
    EXPECT_EQ(fields[0].kind, FieldKind::Float);
    EXPECT_EQ(fields[0].defaultValue, json(2.5));
    EXPECT_EQ(fields[0].aliases, std::vector<std::string>{"radius"});
    EXPECT_TRUE(fields[0].fields.empty());
    EXPECT_EQ(fields[2].kind, FieldKind::List);
    EXPECT_TRUE(fields[2].aliases.empty());
    // One entry although the list holds three bands: the element type is described once, not each
    // element.
    ASSERT_EQ(fields[2].fields.size(), 1u);
    EXPECT_EQ(fields[2].fields[0].name, "Width");
    EXPECT_EQ(fields[2].fields[0].defaultValue, json(1.0));

    const std::string markdown =
        TypeDescriptionsAsMarkdown({TypeDescription{"Ball", TypeKind::Component, true, fields}});
    EXPECT_NE(markdown.find("## Ball\n\nA component."), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("| `Radius` | Float | `2.5` | `radius` |"), std::string::npos) << markdown;
    // Nested fields get a dotted path without an index, unlike the Bands[0].width of a load
    // warning, since the row stands for every element.
    EXPECT_NE(markdown.find("| `Bands.Width` | Float | `1.0` | `width` |"), std::string::npos) << markdown;
    const json listed = TypeDescriptionsAsJson({TypeDescription{"Ball", TypeKind::Component, true, fields}});
    EXPECT_EQ(listed[0]["fields"][2]["fields"][0]["aliases"], json({"width"}));
}

} // namespace
} // namespace engine
