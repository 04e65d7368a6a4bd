/*
 * Checks two lookups: from a textual field path to the reflected field that holds its last
 * element, and from a scene to its objects and components. The path tests build small nested
 * records whose Reflect methods supply the names that paths are matched against, with differing
 * values so that a wrong list element shows up. The scene tests depend on creation order, because
 * the results are expected in root order and then down each hierarchy.
 */
#include "engine/core/Fields.h"
#include "engine/platform/TestWorld.h"
#include "src/utilities/SceneExtensions.h"
#include "src/utilities/TypeExtensions.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace arcade;

namespace {

struct Wave {
    int Count = 0;
    std::vector<int> Delays;
    // The strings given here are the names a path must use; a renamed one breaks the paths in the
    // tests below.
    void Reflect(Fields& f) {
        f("Count", Count);
        f("Delays", Delays);
    }
};

struct Spawner {
    std::string Name = "north";
    // The counts 3 and 5 differ so that a lookup landing on the wrong wave is noticed.
    std::vector<Wave> Waves{Wave{3, {1}}, Wave{5, {}}};
    Wave Boss{1, {}};
    void Reflect(Fields& f) {
        f("Name", Name);
        f("Waves", Waves);
        f("Boss", Boss);
    }
};

TEST(TypeExtensions, IsExceptionMatchesThePathElementsAListInserts) {
    // Matching goes by how the name begins: ArrayOfThings counts as a list element, while a bare
    // "data" without its bracket does not.
    const std::pair<const char*, bool> cases[] = {{"data[3]", true}, {"Array", true}, {"ArrayOfThings", true},
                                                  {"Arr", false},    {"data", false}, {"Name", false}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(TypeExtensions::IsException(name), expected) << name;
}

TEST(TypeExtensions, FieldPathsLeadToTheFieldHoldingTheLastElement) {
    Spawner spawner;
    const Fields fields = FieldsOf(spawner);
    struct Case {
        const char* path;
        const char* field; // nullptr: nothing found
        // The kind is missing for a field reached through a list element, such as Count inside
        // data[1]; in rows that find nothing this value is not read.
        bool kindKnown;
    };
    // A list contributes two path elements, Array and data[i], and both are passed over when the
    // holder is sought. So "Waves.Array.data[1]" leads to Waves, the field that holds the list.
    const Case cases[] = {
        {"Waves.Array.data[1]", "Waves", true},
        {"Boss.Count", "Boss", true},
        {"Waves.Array.data[1].Count", "Count", false},
        {"Waves.Array.data[0].Delays.Array.data[0]", "Delays", false}, // a list inside a list element
        {"Name", nullptr, false},                                      // one name: no parent
        {"Missing.Count", nullptr, false},
        {"Waves.Array.data[7].Count", nullptr, false}, // no such element
        {"Waves.Array.bogus.Count", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto found = TypeExtensions::GetParentObjectFieldInfoViaPath(fields, std::string(c.path));
        if (!c.field) {
            EXPECT_FALSE(found.has_value());
            continue;
        }
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(found->name, c.field);
        EXPECT_EQ(found->kind.has_value(), c.kindKnown);
    }
    const auto count =
        TypeExtensions::GetParentObjectFieldInfoViaPath(fields, std::string("Waves.Array.data[1].Count"));
    EXPECT_EQ(count->value, 5) << "the element the path names";
    EXPECT_EQ(TypeExtensions::GetParentObjectFieldInfoViaPath(fields, std::string("Boss.Count"))->kind,
              FieldKind::Record);
}

class Archer : public Component {
public:
    int NumberOfArrows = 120;
    void Reflect(Fields& f) override { f("NumberOfArrows", NumberOfArrows); }
};
// Registration makes the type available by name, which the TypeRegistry lookup below needs.
ENGINE_COMPONENT(Archer);

TEST(TypeExtensions, ARegisteredTypeIsWalkedOnADefaultInstance) {
    const TypeInfo* type = TypeRegistry::Find("Archer");
    ASSERT_NE(type, nullptr);
    // The integer has no field x; the extra element only makes NumberOfArrows the parent, and the
    // value 120 comes from the member's initialiser.
    const auto found =
        TypeExtensions::GetParentObjectFieldInfoViaPath(*type, std::string("NumberOfArrows.x"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->kind, FieldKind::Integer);
    EXPECT_EQ(found->value, 120);
}

class Marker : public Component {};

TEST(SceneExtensions, AllObjectsAreTheRootsThenEachRootsDescendantsActiveOrNot) {
    TestWorld world;
    SceneObject& a = world.CreateObject("A");
    SceneObject& a1 = world.CreateObject("A1", &a);
    world.CreateObject("A1a", &a1);
    world.CreateObject("A2", &a);
    SceneObject& b = world.CreateObject("B");
    b.SetActive(false);
    world.CreateObject("B1", &b);

    std::vector<SceneObject*> all = {&b}; // the filling form appends
    SceneExtensions::GetAllGameObjects(world.ActiveScene(), all);
    std::vector<std::string> names;
    for (SceneObject* o : all)
        names.push_back(o->Name());
    // The leading B is the entry already in the vector. Then come the roots A and B, then A's
    // descendants depth first, A1a before A2, and last B1 although its root is inactive.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "B", "A1", "A1a", "A2", "B1"}));
    EXPECT_EQ(SceneExtensions::GetAllGameObjects(world.ActiveScene()).size(), 6u) << "each object once";
}

TEST(SceneExtensions, FindObjectOfTypeSearchesRootsInOrder) {
    TestWorld world;
    EXPECT_EQ(SceneExtensions::FindObjectOfType<Marker>(world.ActiveScene()), nullptr);
    SceneObject& hidden = world.CreateObject("Hidden");
    auto& hiddenMarker = world.Add<Marker>("Child", &hidden);
    // Switching off the root also hides the marker on its child, though that child itself was
    // never switched off.
    hidden.SetActive(false);
    SceneObject& shown = world.CreateObject("Shown");
    auto& shownMarker = world.Add<Marker>("Child", &shown);
    world.Add<Marker>("Later");

    // The default search skips the inactive hierarchy and stops at the first hit, so the marker
    // under "Later" is not returned. With true, Hidden wins because its root was created first.
    EXPECT_EQ(SceneExtensions::FindObjectOfType<Marker>(world.ActiveScene()), &shownMarker);
    EXPECT_EQ(SceneExtensions::FindObjectOfType<Marker>(world.ActiveScene(), true), &hiddenMarker);
}

} // namespace
