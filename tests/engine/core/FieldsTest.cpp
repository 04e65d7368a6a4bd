/*
 * Checks loading records from JSON text and saving them back, for types whose Reflect method
 * passes members to a Fields visitor under a name. The round trip tests send text through
 * OverwriteFromJson and compare what ToJson returns, or the record itself, with the expected
 * value. The error tests expect a ContentError carrying the path to the bad value, and a record
 * left as it was. The remaining tests look at the field list directly and at turning event values
 * into an enumeration.
 */
#include "engine/core/Fields.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Errors.h"
#include "engine/core/Json.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace fieldstest {

// With names registered, content may write either form: "Sleepy" and 2 both mean Sleepy, while 3,
// -1 and an unknown name are refused.
enum class Mood { Calm, Angry, Sleepy };
ENGINE_ENUM_NAMES(Mood, "Calm", "Angry", "Sleepy");

enum class Plain : uint8_t { A, B };                           // no names: integers only
enum class Offset : int8_t { Back = -1, None = 0, Ahead = 1 }; // no names, negative values

// The expected texts below rely on these defaults: a Stats loaded from {"hp": 3} is saved with
// speed 1.5, and one loaded from {} with hp 10.
struct Stats {
    int hp = 10;
    float speed = 1.5f;
    void Reflect(engine::Fields& f) {
        f("hp", hp);
        f("speed", speed);
    }
};

// A new member needs a line in Reflect and a higher count in the field list test, which expects 21
// and also reads i at index 0.
struct AllKinds {
    int i = 0;
    int64_t big = 0;
    unsigned u = 0;
    float f = 0.f;
    double d = 0.0;
    bool b = false;
    std::string s;
    Mood mood = Mood::Calm;
    Plain plain = Plain::A;
    Offset offset = Offset::None;
    glm::vec2 v2{0.f};
    glm::vec3 v3{0.f};
    glm::vec4 v4{0.f};
    // glm's constructor takes w first, so this is the identity rotation.
    glm::quat q{1.f, 0.f, 0.f, 0.f};
    engine::Color c;
    std::vector<int> list;
    // std::vector<bool> hands out proxy objects instead of bool references, so its elements cannot
    // be loaded by reference like those of list.
    std::vector<bool> flags;
    std::map<std::string, float> map;
    Stats stats;
    std::vector<Stats> statsList;
    std::map<std::string, std::vector<Stats>> nested;

    void Reflect(engine::Fields& fl) {
        fl("i", i);
        fl("big", big);
        fl("u", u);
        fl("f", f);
        fl("d", d);
        fl("b", b);
        fl("s", s);
        fl("mood", mood);
        fl("plain", plain);
        fl("offset", offset);
        fl("v2", v2);
        fl("v3", v3);
        fl("v4", v4);
        fl("q", q);
        fl("c", c);
        fl("list", list);
        fl("flags", flags);
        fl("map", map);
        fl("stats", stats);
        fl("statsList", statsList);
        fl("nested", nested);
    }
};

} // namespace fieldstest

namespace engine {
namespace {

using fieldstest::AllKinds;
using fieldstest::Mood;
using nlohmann::json;

// Numbers compare within `tolerance`; everything else exactly.
::testing::AssertionResult JsonNear(const json& actual, const json& expected, double tolerance) {
    // Both sides are widened to double, so an integer 3 matches 3.0 even at tolerance 0. Numbers
    // too far apart leave this branch for the failure at the end.
    if (actual.is_number() && expected.is_number()) {
        if (std::abs(actual.get<double>() - expected.get<double>()) <= tolerance)
            return ::testing::AssertionSuccess();
    } else if (actual.is_array() && expected.is_array() && actual.size() == expected.size()) {
        for (size_t i = 0; i < actual.size(); ++i)
            if (!JsonNear(actual[i], expected[i], tolerance))
                return ::testing::AssertionFailure() << actual.dump() << " != " << expected.dump();
        return ::testing::AssertionSuccess();
    } else if (actual.is_object() && expected.is_object() && actual.size() == expected.size()) {
        // With equal sizes, finding each expected key in actual proves that the key sets match.
        // The contains test has to come first: actual is const, and operator[] on a const json
        // must not be given a missing key.
        for (const auto& [key, value] : expected.items())
            if (!actual.contains(key) || !JsonNear(actual[key], value, tolerance))
                return ::testing::AssertionFailure() << actual.dump() << " != " << expected.dump();
        return ::testing::AssertionSuccess();
    } else if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.dump() << " != " << expected.dump();
}

struct RoundTripCase {
    const char* field;
    const char* content;  // what content writes
    const char* saved;    // what saving writes back
    double tolerance = 0; // quaternions go through Euler angles
};

// Each kind is read from its content forms and written back in its saved form; loading the saved form
// again gives the same value.
TEST(FieldsRoundTrip, EveryKindLoadsSavesAndLoadsBack) {
    // Some rows pin down a conversion. The float 0.1 must be saved as 0.1, since plain widening to
    // double gives about 0.1000000015 and fails at tolerance 0. 4000000000 is above the signed
    // 32-bit limit of 2147483647 but fits an unsigned. The quaternion with y and w at 0.70710678
    // is a turn of 2 * acos(0.70710678) = 90 degrees about y, so it is saved as [0, 90, 0].
    const RoundTripCase cases[] = {
        {"i", "-42", "-42"},
        {"big", "9007199254740993", "9007199254740993"},
        {"u", "4000000000", "4000000000"},
        {"f", "0.1", "0.1"},
        {"f", "3", "3.0"},
        {"d", "0.1", "0.1"},
        {"b", "true", "true"},
        {"s", R"("quote \" and ünïcode")", R"("quote \" and ünïcode")"},
        {"mood", R"("Sleepy")", "2"},
        {"mood", "1", "1"},
        {"plain", "1", "1"},
        {"offset", "-1", "-1"},
        {"v2", R"({"x": 1, "y": -2})", "[1.0, -2.0]"},
        {"v3", "[1, 2.5, -3]", "[1.0, 2.5, -3.0]"},
        {"v4", R"({"w": 4, "x": 1})", "[1.0, 0.0, 0.0, 4.0]"},
        {"q", "[30, 45, 60]", "[30, 45, 60]", 1e-3},
        {"q", R"({"x": 0, "y": 0.70710678, "z": 0, "w": 0.70710678})", "[0, 90, 0]", 1e-3},
        {"c", R"({"r": 1, "g": 0.5, "b": 0.25})", R"({"r": 1.0, "g": 0.5, "b": 0.25, "a": 1.0})"},
        {"c", "[0.1, 0.2, 0.3, 0.4]", R"({"r": 0.1, "g": 0.2, "b": 0.3, "a": 0.4})"},
        {"list", "[3, 1, 2]", "[3, 1, 2]"},
        {"flags", "[true, false, true]", "[true, false, true]"},
        {"map", R"({"b": 2, "a": 1.5})", R"({"a": 1.5, "b": 2.0})"},
        {"stats", R"({"hp": 3})", R"({"hp": 3, "speed": 1.5})"},
        {"statsList", R"([{"speed": 2}, {}])", R"([{"hp": 10, "speed": 2.0}, {"hp": 10, "speed": 1.5}])"},
        {"nested", R"({"k": [{"hp": 1}]})", R"({"k": [{"hp": 1, "speed": 1.5}]})"},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.content);
        AllKinds record;
        OverwriteFromJson(std::string("{\"") + c.field + "\": " + c.content + "}", record);
        const json saved = ToJson(record)[c.field];
        EXPECT_TRUE(JsonNear(saved, json::parse(c.saved), c.tolerance));
        // The saved form means the same value.
        AllKinds reloaded;
        // The braces hold one pair starting with a string, which the library turns into an object
        // such as {"mood": 2}. A fresh record keeps values of the first load out of the
        // comparison.
        OverwriteFromJson(json{{c.field, saved}}.dump(), reloaded);
        EXPECT_TRUE(JsonNear(ToJson(reloaded)[c.field], saved, c.tolerance));
    }
}

TEST(FieldsRoundTrip, AWholeRecordSurvivesSaveAndLoad) {
    AllKinds record;
    record.i = 7;
    record.big = -(int64_t(1) << 40);
    record.u = 3u;
    record.f = 1.f / 3.f; // needs every digit of the shortest form
    record.d = 1.0 / 3.0;
    record.b = true;
    record.s = "x";
    record.mood = Mood::Angry;
    record.v3 = {1.f, 2.f, 3.f};
    record.q = Transform::FromEuler({10.f, 20.f, 30.f});
    record.c = Color(0.2f, 0.4f, 0.6f, 0.8f);
    record.list = {5, 6};
    record.map = {{"k", 2.f}};
    record.stats.hp = 99;
    record.statsList = {fieldstest::Stats{1, 2.f}};

    AllKinds loaded;
    OverwriteFromJson(ToJson(record).dump(), loaded);
    EXPECT_EQ(loaded.f, record.f);
    EXPECT_EQ(loaded.d, record.d);
    EXPECT_EQ(loaded.big, record.big);
    EXPECT_EQ(loaded.c, record.c);
    // The rotation travels as Euler angles, so its components may come back slightly changed.
    // Comparing where both rotations turn the z axis allows for that.
    EXPECT_LT(glm::length(glm::vec3(loaded.q * glm::vec3(0, 0, 1) - record.q * glm::vec3(0, 0, 1))), 1e-5f);
    loaded.q = record.q;
    EXPECT_EQ(ToJson(loaded), ToJson(record));
}

TEST(FieldsRoundTrip, FieldsMissingFromTheTextKeepTheirValues) {
    AllKinds record;
    record.i = 5;
    record.s = "kept";
    record.stats.speed = 9.f;
    // The nested object follows the same rule: stats.hp becomes 1, while stats.speed, which the
    // text leaves out, stays 9.
    OverwriteFromJson(R"({"b": true, "stats": {"hp": 1}})", record);
    EXPECT_EQ(record.i, 5);
    EXPECT_EQ(record.s, "kept");
    EXPECT_TRUE(record.b);
    EXPECT_EQ(record.stats.hp, 1);
    EXPECT_EQ(record.stats.speed, 9.f);
}

struct BadCase {
    const char* text;
    const char* field;    // the field the error names
    const char* fragment; // a piece of the problem
};

TEST(FieldsErrors, EachBadValueNamesItsFieldAndLeavesTheRecordUntouched) {
    // Several rows sit just past a limit: 9223372036854775808 is 2^63, one above the int64_t
    // maximum, 256 is one above 255 and -129 one below -128. Paths grow from the outside in, so
    // nested[k][0].hp is hp of the first Stats in the list under key k. The last row fails as a
    // whole document and has an empty path.
    const BadCase cases[] = {
        {R"({"i": "3"})", "i", "expected an integer, got a string"},
        {R"({"i": 3.5})", "i", "expected an integer, got a number"},
        {R"({"i": 3000000000})", "i", "out of range"},
        {R"({"i": -3000000000})", "i", "out of range"},
        {R"({"big": 9223372036854775808})", "big", "out of range"},
        {R"({"u": -1})", "u", "negative"},
        {R"({"f": "fast"})", "f", "expected a number, got a string"},
        {R"({"b": 1})", "b", "expected true or false, got an integer"},
        {R"({"s": null})", "s", "expected a string, got null"},
        {R"({"mood": "Furious"})", "mood", "values: Calm, Angry, Sleepy"},
        {R"({"mood": 3})", "mood", "not one of the 3 values"},
        {R"({"mood": -1})", "mood", "not one of the 3 values"},
        {R"({"plain": 256})", "plain", "too large (at most 255)"},
        {R"({"offset": -129})", "offset", "out of range (-128 to 127)"},
        {R"({"plain": "A"})", "plain", "has no value names"},
        {R"({"v3": [1, 2]})", "v3", "a list of 3 numbers, got 2"},
        {R"({"v3": {"x": 1, "q": 2}})", "v3.q", "unknown component"},
        {R"({"v2": [1, "2"]})", "v2[1]", "expected a number"},
        {R"({"q": [1, 2, 3, 4]})", "q", "Euler angles"},
        {R"({"q": {"x": 0, "y": 0, "z": 0}})", "q", "'w' is missing"},
        {R"({"q": {"x": 0, "y": 0, "z": 0, "w": 0}})", "q", "no length"},
        {R"({"c": {"r": "red"}})", "c.r", "expected a number"},
        {R"({"c": "#ff0000"})", "c", "expected a colour"},
        {R"({"list": [1, "x"]})", "list[1]", "expected an integer"},
        {R"({"list": {"a": 1}})", "list", "expected a list, got an object"},
        {R"({"map": {"a": true}})", "map[a]", "expected a number, got a boolean"},
        {R"({"stats": {"hp": 1, "armor": 2}})", "stats.armor", "unknown field (fields: hp, speed)"},
        {R"({"statsList": [{}, {"speed": "fast"}]})", "statsList[1].speed", "expected a number"},
        {R"({"nested": {"k": [{"hp": []}]}})", "nested[k][0].hp", "expected an integer, got a list"},
        {R"({"i": 7, "nope": 1})", "nope", "unknown field"},
        {R"([1, 2])", "", "expected an object, got a list"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        AllKinds record;
        // These values differ from the defaults and from the texts. {"i": 7, "nope": 1} holds a
        // good value beside the bad one, so i still being 5 afterwards shows that a failed load
        // writes nothing, not even its good part.
        record.i = 5;
        record.stats.hp = 4;
        try {
            OverwriteFromJson(c.text, record);
            // ADD_FAILURE does not return, so the checks after the try block and the remaining
            // cases still run.
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.Field(), c.field);
            EXPECT_EQ(e.File(), "");
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
            if (*c.field) {
                EXPECT_NE(std::string(e.what()).find(std::string("field '") + c.field + "'"),
                          std::string::npos);
            }
        }
        EXPECT_EQ(record.i, 5);
        EXPECT_EQ(record.stats.hp, 4);
    }
}

TEST(FieldsErrors, BadTextIsAContentError) {
    AllKinds record;
    try {
        OverwriteFromJson("{\"i\": ", record);
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("invalid JSON"), std::string::npos) << e.what();
    }
}

struct Twice {
    int a = 0;
    void Reflect(Fields& f) {
        f("a", a);
        f("a", a);
    }
};

TEST(FieldsList, ListsNamesKindsAndValuesInDeclarationOrderAndRefusesDuplicates) {
    AllKinds record;
    record.i = 3;
    // The list refers to record's members instead of copying them, so record must outlive it. The
    // edit through Load below depends on this.
    const Fields fields = FieldsOf(record);
    ASSERT_EQ(fields.Count(), 21u);
    EXPECT_EQ(fields.List()[0].name, "i");
    EXPECT_EQ(fields.List()[0].Kind(), FieldKind::Integer);
    EXPECT_EQ(fields.List()[0].Save(), json(3));
    EXPECT_EQ(fields.Find("mood")->Kind(), FieldKind::Enum);
    EXPECT_EQ(fields.Find("q")->Kind(), FieldKind::Quaternion);
    EXPECT_EQ(fields.Find("c")->Kind(), FieldKind::Color);
    EXPECT_EQ(fields.Find("map")->Kind(), FieldKind::Map);
    EXPECT_EQ(fields.Find("stats")->Kind(), FieldKind::Record);
    EXPECT_EQ(fields.Find("nothing"), nullptr);

    // An inspector edits through the same list.
    ContentReader reader("");
    fields.Find("s")->Load("edited", reader);
    EXPECT_EQ(record.s, "edited");

    Twice twice;
    // The clash lies in the type's own Reflect, so it surfaces when the list is built, before a
    // text is involved.
    EXPECT_THROW(FieldsOf(twice), EngineError);
}

} // namespace
} // namespace engine

namespace fieldstest {

// 2 gives Sleepy and "Angry" gives Angry. A name that is not registered throws instead of falling
// back to a default.
TEST(EventArguments, AnEnumerationArgumentIsItsNumberOrItsMembersName) {
    using engine::ValueAs;
    EXPECT_EQ(ValueAs<Mood>(engine::Value(2)), Mood::Sleepy);
    EXPECT_EQ(ValueAs<Mood>(engine::Value(std::string("Angry"))), Mood::Angry);
    EXPECT_THROW(ValueAs<Mood>(engine::Value(std::string("Happy"))), engine::InvalidCastError);
}

} // namespace fieldstest
