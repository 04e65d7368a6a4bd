/*
 * Checks how an inspector model edits live objects by field name, undoes and redoes those edits,
 * and writes them back to the content files the objects came from. The fixture writes JSON files
 * to a temporary folder and loads a scene from them; a test then sets a field, saves the object to
 * one of its targets and compares the file, in places also loading it again in a second world.
 * SetField changes the live object at once, while the file changes only in Save, so a refused save
 * leaves the edit in memory and marked as unsaved. The last test covers the text layout of the
 * content writer by itself.
 */
#include "engine/devtools/InspectorModel.h"

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/ContentWriter.h"
#include "engine/core/DetachedContent.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TempContent.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace inspectortest {

using namespace engine;
using nlohmann::json;

enum class Gait { Walk, Run };
// The names stand in the order of the values, so "Run" is the name of value 1, the number a save
// writes.
ENGINE_ENUM_NAMES(Gait, "Walk", "Run");

// Carries one field of each kind the tests edit: enumeration, float, integer, colour and
// reference. A field the JSON leaves out keeps the default given here: the walker prefab sets only
// Speed, so its Count stays 2.
class Tuned : public Component {
public:
    Gait Mode = Gait::Walk;
    float Speed = 1.f;
    int Count = 2;
    Color Tint = Color::White();
    Ref<SceneObject> Target;

    void Reflect(Fields& f) override {
        f("Mode", Mode);
        f("Speed", Speed);
        // The alias lets files that still say "count" load into this field; a save writes it as
        // "Count".
        f("Count", Count).Alias("count");
        f("Tint", Tint);
        f("Target", Target);
    }
};
ENGINE_COMPONENT(Tuned);

// A prefab of two objects, a scene that uses it twice (one instance with an override), and a template
// that is only ever cloned, as a level is.
class InspectorModelTest : public testing::Test {
protected:
    InspectorModelTest() {
        content_.Write("prefabs/walker", R"({
    "name": "Walker",
    "components": [{"type": "Tuned", "Speed": 2}],
    "children": [{"name": "Body", "components": [{"type": "Tuned", "Speed": 3}]}]
})");
        // The tests address these entries by index: Plain is 0, A is 1 and B is 2. An override key
        // is the path inside the instance, then # and the component type; the instance's own root
        // has the path ".".
        content_.Write("scenes/field", R"({
    "name": "Field",
    "objects": [
        {"name": "Plain", "components": [{"type": "Tuned", "Speed": 4, "Count": 7}]},
        {"prefab": "prefabs/walker", "name": "A", "overrides": {"Body#Tuned": {"Count": 9}}},
        {"prefab": "prefabs/walker", "name": "B", "position": [1, 0, 0]}
    ]
})");
        // The scene does not mention this file; a test clones it with Instantiate, which makes it
        // the template its objects are saved to.
        content_.Write("levels/one", R"({
    "name": "One",
    "children": [
        {"name": "Enemies", "children": [{"prefab": "prefabs/walker", "name": "Goblin"}]},
        {"name": "Mark"}
    ]
})");
        // The files have to be on disk by now, because the world reads its content from this
        // folder.
        world_ = std::make_unique<TestWorld>(TestWorldOptions{.contentDir = content_.Dir()});
        world_->LoadScene("scenes/field");
    }

    // Reads the disk anew on each call, so a test sees what was really saved. This json type sorts
    // its keys, so comparisons ignore their order in the file.
    json ReadFile(const std::string& path) const {
        std::ifstream in(content_.Dir() / (path + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        return json::parse(text.str());
    }
    // Gives the exact text, for checks that a file was left untouched down to its layout and key
    // order.
    std::string ReadText(const std::string& path) const {
        std::ifstream in(content_.Dir() / (path + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Takes the first segment as the name of a root and looks the rest up below it: "A/Body" finds
    // root A, then its Body. The first root of that name wins, and a name that no root has throws.
    SceneObject& Find(const std::string& path) {
        const std::string first = path.substr(0, path.find('/'));
        for (const auto& root : world_->ActiveScene().Roots())
            if (root->Name() == first)
                return path == first ? *root : *root->Find(path.substr(first.size() + 1));
        throw std::runtime_error("no object " + path);
    }
    // For objects known to carry a Tuned, since the pointer is dereferenced without a check.
    static Tuned& TunedOf(SceneObject& object) { return *object.GetComponent<Tuned>(); }

    // Declared before the world so that it is destroyed after it: the folder outlives the world
    // that reads from it.
    volleytest::TempContent content_;
    std::unique_ptr<TestWorld> world_;
};

TEST_F(InspectorModelTest, AnEditedFieldIsSavedIntoItsEntryAndReadsBack) {
    InspectorModel model(*world_);
    SceneObject& plain = Find("Plain");
    std::string error;
    ASSERT_TRUE(model.SetField(TunedOf(plain), "Speed", 6.5, error)) << error;
    EXPECT_FLOAT_EQ(TunedOf(plain).Speed, 6.5f);
    EXPECT_TRUE(model.HasUnsavedEdits(plain));

    std::string message;
    ASSERT_TRUE(model.Save(plain, 0, message)) << message;
    EXPECT_FALSE(model.HasUnsavedEdits(plain));
    const json saved = ReadFile("scenes/field");
    // Speed is replaced and Count keeps its 7. Fields the entry never named, such as Mode and
    // Tint, are not added with their defaults.
    EXPECT_EQ(saved["objects"][0]["components"][0], (json{{"type", "Tuned"}, {"Speed", 6.5}, {"Count", 7}}));
    // The rest of the file is as it was written.
    EXPECT_EQ(
        saved["objects"][1],
        (json{{"prefab", "prefabs/walker"}, {"name", "A"}, {"overrides", {{"Body#Tuned", {{"Count", 9}}}}}}));

    // A second world has only the files to go by, so the values it shows cannot come from the live
    // object edited above.
    TestWorld again(TestWorldOptions{.contentDir = content_.Dir()});
    Scene& scene = again.LoadScene("scenes/field");
    EXPECT_FLOAT_EQ(scene.Roots()[0]->GetComponent<Tuned>()->Speed, 6.5f);
    EXPECT_EQ(scene.Roots()[0]->GetComponent<Tuned>()->Count, 7);
}

TEST_F(InspectorModelTest, AnObjectOfAPrefabInstanceIsSavedAsAnOverrideOnly) {
    struct Case {
        const char* object;
        const char* field;
        json value;
        size_t instance;   // index in the scene's objects
        json overrides;    // the instance's overrides after the save
        json instanceKeys; // other keys the save must leave alone
    };
    // The rows build on one another through the shared files. In the first, the Speed of 5 joins
    // the Count of 9 that A already had; in the third, B's new root override joins the one the
    // second row saved.
    const Case cases[] = {
        {"A/Body", "Speed", 5, 1, {{"Body#Tuned", {{"Count", 9}, {"Speed", 5}}}}, json::object()},
        {"B/Body", "Count", 4, 2, {{"Body#Tuned", {{"Count", 4}}}}, {{"position", {1, 0, 0}}}},
        // Saved after the one before: the instance keeps both overrides.
        {"B",
         "Speed",
         8,
         2,
         {{"Body#Tuned", {{"Count", 4}}}, {".#Tuned", {{"Speed", 8}}}},
         {{"position", {1, 0, 0}}}},
    };
    const std::string prefabBefore = ReadText("prefabs/walker");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        // Each case gets a new model, so no edit is carried over from the case before; the world
        // and the files are.
        InspectorModel model(*world_);
        SceneObject& object = Find(c.object);
        std::string error, message;
        ASSERT_TRUE(model.SetField(TunedOf(object), c.field, c.value, error)) << error;
        ASSERT_TRUE(model.Save(object, 0, message)) << message;
        const json instance = ReadFile("scenes/field")["objects"][c.instance];
        EXPECT_EQ(instance["overrides"], c.overrides);
        // The instance's entry must remain a reference to the prefab plus overrides. Components or
        // children copied into it would no longer follow changes to the prefab.
        EXPECT_FALSE(instance.contains("components"));
        EXPECT_FALSE(instance.contains("children"));
        for (const auto& [key, value] : c.instanceKeys.items())
            EXPECT_EQ(instance[key], value);
        EXPECT_EQ(ReadText("prefabs/walker"), prefabBefore);
    }
    // The file loads with the overrides in place, and the prefab's own values elsewhere.
    TestWorld again(TestWorldOptions{.contentDir = content_.Dir()});
    Scene& scene = again.LoadScene("scenes/field");
    EXPECT_FLOAT_EQ(scene.Roots()[1]->Find("Body")->GetComponent<Tuned>()->Speed, 5.f);
    EXPECT_EQ(scene.Roots()[2]->Find("Body")->GetComponent<Tuned>()->Count, 4);
    EXPECT_FLOAT_EQ(scene.Roots()[2]->GetComponent<Tuned>()->Speed, 8.f);
    // A's root has no override, so it still takes its 2 from the prefab.
    EXPECT_FLOAT_EQ(scene.Roots()[1]->GetComponent<Tuned>()->Speed, 2.f);
}

TEST_F(InspectorModelTest, TransformsAndFormerFieldNamesAreWrittenAsTheFileWritesThem) {
    // Uses the former name "count" and puts it ahead of Speed, so that the check below can tell
    // where the renamed key lands.
    content_.Write("scenes/old", R"({"objects": [
        {"name": "Old", "components": [{"type": "Tuned", "count": 3, "Speed": 1}]},
        {"prefab": "prefabs/walker", "name": "W"}]})");
    world_->LoadScene("scenes/old");
    InspectorModel model(*world_);
    std::string error, message;
    SceneObject& old = Find("Old");
    ASSERT_TRUE(model.SetField(TunedOf(old), "Count", 5, error)) << error;
    ASSERT_TRUE(model.SetField(old.GetTransform(), "Position", json{1, 2, 3}, error)) << error;
    EXPECT_EQ(old.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    ASSERT_TRUE(model.Save(old, 0, message)) << message;
    SceneObject& body = Find("W/Body");
    ASSERT_TRUE(model.SetField(body.GetTransform(), "Scale", json{2, 2, 2}, error)) << error;
    ASSERT_TRUE(model.Save(body, 0, message)) << message;

    // The ordered type keeps the keys as the file has them, so the dump shows Count in the place
    // of "count", ahead of Speed. A sorting type could not show that the order was kept.
    const nlohmann::ordered_json saved = nlohmann::ordered_json::parse(ReadText("scenes/old"));
    // The former name's place now holds the field under its name, and the loader takes it.
    EXPECT_EQ(saved["objects"][0]["components"][0].dump(), R"({"type":"Tuned","Count":5,"Speed":1})");
    EXPECT_EQ(saved["objects"][0]["position"], (json{1, 2, 3}));
    // A transform value is stored under the object's path alone, "Body" with no # part, just as
    // position stands beside the components in an ordinary entry.
    EXPECT_EQ(saved["objects"][1]["overrides"], (json{{"Body", {{"scale", {2, 2, 2}}}}}));
    TestWorld again(TestWorldOptions{.contentDir = content_.Dir()});
    Scene& scene = again.LoadScene("scenes/old");
    EXPECT_EQ(scene.Roots()[0]->GetComponent<Tuned>()->Count, 5);
    EXPECT_EQ(scene.Roots()[1]->Find("Body")->GetTransform().LocalScale(), glm::vec3(2, 2, 2));
}

TEST_F(InspectorModelTest, SavingToThePrefabChangesThePrefabFileAndTheNextClone) {
    InspectorModel model(*world_);
    SceneObject& body = Find("B/Body");
    // The targets run from the scene that places the instance to the prefab that defines the
    // object. The second argument of Save is an index into this list.
    const std::vector<ContentPatch::Target> targets = model.SaveTargets(body);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].origin.file, "scenes/field");
    EXPECT_EQ(targets[1].origin.file, "prefabs/walker");

    std::string error, message;
    ASSERT_TRUE(model.SetField(TunedOf(body), "Speed", 11, error)) << error;
    const std::string sceneBefore = ReadText("scenes/field");
    // Target 1 is the prefab, so the scene's text must stay the same and gain no override.
    ASSERT_TRUE(model.Save(body, 1, message)) << message;
    EXPECT_EQ(ReadText("scenes/field"), sceneBefore);
    EXPECT_EQ(ReadFile("prefabs/walker")["children"][0]["components"][0]["Speed"], 11);

    // The scene had already used this prefab before the save, so the 11 here shows that the
    // running world does not go on handing out the old content.
    SceneObject& clone = Instantiate(*Assets::LoadPrefab("prefabs/walker"));
    EXPECT_FLOAT_EQ(clone.Find("Body")->GetComponent<Tuned>()->Speed, 11.f);
}

TEST_F(InspectorModelTest, AnObjectOfAClonedTemplateIsSavedToTheTemplateAndTheNextLevelHasIt) {
    SceneObject& level = Instantiate(*Assets::LoadPrefab("levels/one"));
    SceneObject& goblin = *level.Find("Enemies/Goblin");
    InspectorModel model(*world_);
    std::string error, message;
    ASSERT_TRUE(model.SetField(TunedOf(goblin), "Speed", 0.5, error)) << error;
    // A reference is saved by the path the template names it by, not the clone's place in the scene.
    ASSERT_TRUE(model.SetField(TunedOf(goblin), "Target", json{{"ref", "Mark"}}, error)) << error;
    EXPECT_EQ(TunedOf(goblin).Target.Get(), level.Find("Mark"));
    // For an object in a cloned level, target 0 is the level's file and not the walker prefab the
    // goblin is made from.
    ASSERT_TRUE(model.Save(goblin, 0, message)) << message;

    // The first child of the level is Enemies, and its first child is the goblin's instance entry.
    // The edited component is on the instance's root, hence the key ".#Tuned".
    const json saved = ReadFile("levels/one")["children"][0]["children"][0];
    EXPECT_EQ(saved["overrides"], (json{{".#Tuned", {{"Speed", 0.5}, {"Target", {{"ref", "Mark"}}}}}}));
    SceneObject& next = Instantiate(*Assets::LoadPrefab("levels/one"));
    Tuned& nextGoblin = TunedOf(*next.Find("Enemies/Goblin"));
    EXPECT_FLOAT_EQ(nextGoblin.Speed, 0.5f);
    // Each clone's reference leads to the Mark inside that same clone.
    EXPECT_EQ(nextGoblin.Target.Get(), next.Find("Mark"));
}

TEST_F(InspectorModelTest, UndoAndRedoWalkTheEditsAndANewEditDropsWhatCouldBeRedone) {
    InspectorModel model(*world_);
    SceneObject& plain = Find("Plain");
    Tuned& tuned = TunedOf(plain);
    std::string error;
    ASSERT_TRUE(model.SetField(tuned, "Speed", 5, error));
    ASSERT_TRUE(model.SetField(tuned, "Tint", json{{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}}, error));
    // Switching an object on or off goes into the same history as field edits, so it is the first
    // thing undone below.
    ASSERT_TRUE(model.SetActive(plain, false));

    ASSERT_TRUE(model.Undo());
    EXPECT_TRUE(plain.ActiveSelf());
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(tuned.Tint, Color::White());
    ASSERT_TRUE(model.Redo());
    EXPECT_EQ(tuned.Tint, Color(1, 0, 0, 1));
    // After one redo two edits are applied again, so it takes two undos to bring Speed back to the
    // 4 of the scene file; the next Undo finds nothing and returns false.
    ASSERT_TRUE(model.Undo());
    ASSERT_TRUE(model.Undo());
    EXPECT_FLOAT_EQ(tuned.Speed, 4.f);
    EXPECT_FALSE(model.Undo());

    ASSERT_TRUE(model.Redo());
    EXPECT_FLOAT_EQ(tuned.Speed, 5.f);
    // Only the Speed edit is applied at this point. The new edit discards the two that could have
    // been redone, which leaves Speed and Count, a history of two.
    ASSERT_TRUE(model.SetField(tuned, "Count", 1, error));
    EXPECT_FALSE(model.CanRedo());
    EXPECT_EQ(model.History().size(), 2u);

    // The steps of one drag are one edit.
    ASSERT_TRUE(model.SetField(tuned, "Speed", 6, error));
    // The last argument joins this edit to the one before. The steps 6, 7 and 8 become a single
    // entry, so one Undo returns to 5 and not to 7.
    ASSERT_TRUE(model.SetField(tuned, "Speed", 7, error, true));
    ASSERT_TRUE(model.SetField(tuned, "Speed", 8, error, true));
    ASSERT_TRUE(model.Undo());
    EXPECT_FLOAT_EQ(tuned.Speed, 5.f);
}

TEST_F(InspectorModelTest, UndoSkipsEditsOfDestroyedObjects) {
    InspectorModel model(*world_);
    std::string error;
    ASSERT_TRUE(model.SetField(TunedOf(Find("Plain")), "Speed", 5, error));
    SceneObject& b = Find("B");
    ASSERT_TRUE(model.SetField(TunedOf(b), "Speed", 9, error));
    Destroy(&b);
    // The step after Destroy makes sure the object is gone before the undo is tried.
    world_->Step(1);
    // The newest edit belongs to the destroyed B, so this call passes over it and undoes the one
    // on Plain, back to 4. The second call then has nothing left.
    ASSERT_TRUE(model.Undo());
    EXPECT_FLOAT_EQ(TunedOf(Find("Plain")).Speed, 4.f);
    EXPECT_FALSE(model.Undo());
}

TEST_F(InspectorModelTest, ABadValueOrAnUnsavableObjectChangesNothing) {
    InspectorModel model(*world_);
    Tuned& tuned = TunedOf(Find("Plain"));
    std::string error;
    EXPECT_FALSE(model.SetField(tuned, "Speed", "fast", error));
    EXPECT_NE(error.find("Speed"), std::string::npos) << error;
    EXPECT_FALSE(model.SetField(tuned, "Target", json{{"ref", "Nowhere"}}, error));
    EXPECT_FALSE(model.SetField(tuned, "Missing", 1, error));
    // Typed into a number field: the field keeps its number, which the file could not hold otherwise.
    for (const double typed : {std::nan(""), 1e39, -HUGE_VAL}) {
        EXPECT_FALSE(model.SetField(tuned, "Speed", typed, error)) << typed;
        EXPECT_NE(error.find("Speed"), std::string::npos) << error;
    }
    EXPECT_FLOAT_EQ(tuned.Speed, 4.f);
    // Refused edits leave no entry behind, so an undo cannot stop at a change that never happened.
    EXPECT_FALSE(model.CanUndo());

    // Made at run time: no file holds it.
    Tuned& made = world_->Add<Tuned>("Made");
    // An object made at run time can be edited like the others; only saving it fails, for want of
    // an entry to write to.
    ASSERT_TRUE(model.SetField(made, "Speed", 3, error));
    std::string message;
    EXPECT_FALSE(model.Save(made.Owner(), 0, message));
    EXPECT_NE(message.find("run time"), std::string::npos) << message;
}

TEST_F(InspectorModelTest, AnEditTheFileWouldNotLoadIsNotWritten) {
    // Two objects of one name in a prefab: an override by path could only reach the first.
    content_.Write("prefabs/pair", R"({"name": "Pair", "children": [
        {"name": "Twin", "components": [{"type": "Tuned"}]}, {"name": "Twin", "components": [{"type": "Tuned"}]}]})");
    content_.Write("scenes/pairs", R"({"objects": [{"prefab": "prefabs/pair"}]})");
    Scene& scene = world_->LoadScene("scenes/pairs");
    // Takes the second Twin by index, because looking up the path "Twin" would give the first.
    SceneObject& second = scene.Roots()[0]->Child(1);
    InspectorModel model(*world_);
    std::string error, message;
    ASSERT_TRUE(model.SetField(TunedOf(second), "Speed", 3, error));
    const std::string before = ReadText("scenes/pairs");
    EXPECT_FALSE(model.Save(second, 0, message));
    EXPECT_NE(message.find("shares its path"), std::string::npos) << message;
    EXPECT_EQ(ReadText("scenes/pairs"), before);
    // The refused save keeps the edit marked as unsaved, so it is not taken for stored.
    EXPECT_TRUE(model.HasUnsavedEdits(second));
}

// A read-only file is refused, not replaced; a linked file is written at its target, the link kept;
// a file gone since it was loaded is named.
TEST_F(InspectorModelTest, SavingRespectsReadOnlyLinkedAndVanishedFiles) {
    namespace fs = std::filesystem;
    InspectorModel model(*world_);
    SceneObject& plain = Find("Plain");
    std::string error, message;
    ASSERT_TRUE(model.SetField(TunedOf(plain), "Speed", 6.5, error)) << error;
    const fs::path scene = content_.Dir() / "scenes/field.json";
    const std::string before = ReadText("scenes/field");
    fs::permissions(scene, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(model.Save(plain, 0, message));
    EXPECT_NE(message.find("read-only"), std::string::npos) << message;
    EXPECT_EQ(ReadText("scenes/field"), before);
    EXPECT_TRUE(model.HasUnsavedEdits(plain));

    // Moved elsewhere and linked back, writable again (as a shared content folder is).
    const fs::path shared = content_.Dir() / "shared-field.json";
    fs::permissions(scene, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The file itself moves to the new name, and a link takes its old place, so the content path
    // still leads to the same text.
    fs::rename(scene, shared);
    fs::create_symlink(shared, scene);
    // The edit refused above is still pending, so the save can be tried again without another
    // SetField.
    ASSERT_TRUE(model.Save(plain, 0, message)) << message;
    // Putting a new file at the content path would turn the link into a plain file and leave the
    // shared one out of date.
    EXPECT_TRUE(fs::is_symlink(scene));
    EXPECT_EQ(ReadFile("scenes/field")["objects"][0]["components"][0]["Speed"], 6.5);
    // The target keeps the permissions set above, including read access for the group and none for
    // others.
    EXPECT_EQ(fs::status(shared).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // This removes the link and not the file it points to, so the content path no longer exists
    // although the shared file does.
    fs::remove(scene);
    ASSERT_TRUE(model.SetField(TunedOf(plain), "Speed", 7, error)) << error;
    EXPECT_FALSE(model.Save(plain, 0, message));
    EXPECT_NE(message.find("cannot be read"), std::string::npos) << message;
    // A failed save must not bring the missing file back with partial content.
    EXPECT_FALSE(fs::exists(scene));
}

TEST_F(InspectorModelTest, AnEnumerationOffersItsNamesAndIsSavedAsItsValue) {
    const Fields fields = FieldsOf(TunedOf(Find("Plain")));
    ASSERT_NE(fields.Find("Mode")->ops->enumNames, nullptr);
    const auto names = fields.Find("Mode")->ops->enumNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], "Run");
    // A null enumNames is how a field that is not an enumeration is told apart, so it has to be
    // tested before the call.
    EXPECT_EQ(fields.Find("Count")->ops->enumNames, nullptr);

    InspectorModel model(*world_);
    std::string error, message;
    SceneObject& plain = Find("Plain");
    // The edit accepts the name "Run", while the file gets the number 1.
    ASSERT_TRUE(model.SetField(TunedOf(plain), "Mode", "Run", error)) << error;
    EXPECT_EQ(TunedOf(plain).Mode, Gait::Run);
    ASSERT_TRUE(model.Save(plain, 0, message)) << message;
    EXPECT_EQ(ReadFile("scenes/field")["objects"][0]["components"][0]["Mode"], 1);
}

TEST(ContentWriterTest, WritesTheProjectsLayoutAndReadsBackTheSameDocument) {
    const std::string source = R"({"name": "Level", "components": [{"type": "Tuned", "Speed": 0.1,
        "Tint": {"r": 0.25, "g": 1, "b": 0, "a": 1}}], "children": [], "long": [
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "cccccccccccccccccccccccccccccccccccccc"], "text": "quote \" and é"})";
    // A list or object that fits is kept on one line, like the components; the "long" array is too
    // wide and gets one element per line. The number 0.1 must come out as short as it went in.
    const std::string text = ContentWriter::Format(nlohmann::ordered_json::parse(source));
    EXPECT_EQ(text, R"({
    "name": "Level",
    "components": [{"type": "Tuned", "Speed": 0.1, "Tint": {"r": 0.25, "g": 1, "b": 0, "a": 1}}],
    "children": [],
    "long": [
        "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
        "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
        "cccccccccccccccccccccccccccccccccccccc"
    ],
    "text": "quote \" and é"
}
)");
    // This comparison ignores key order, which the exact text above already pins.
    EXPECT_EQ(json::parse(text), json::parse(source));
    // Formatting the writer's own output changes nothing, so saving a file again does not disturb
    // lines that were not edited.
    EXPECT_EQ(ContentWriter::Format(nlohmann::ordered_json::parse(text)), text);
}

} // namespace inspectortest
