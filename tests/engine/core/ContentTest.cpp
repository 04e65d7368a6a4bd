/*
 * Checks how JSON content becomes scenes, prefabs, assets, settings and events, and how faults in
 * it are reported. Most tests write files into a temporary folder, run a TestWorld on it and load
 * by a path without extension. Two asset types and one component type serve as targets: their
 * reflected fields show what was read, and a shared journal shows which handlers and operations
 * ran, in order. Bad content is given as tables of cases with the ContentError expected of each.
 * The settings file must be written before the World starts, since it is read then; other files
 * can come later.
 */
#include "TempContent.h"
#include "engine/core/Assets.h"
#include "engine/core/ContentBuilder.h"
#include "engine/core/ContentPath.h"
#include "engine/core/DetachedContent.h"
#include "engine/core/Errors.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace contenttest {

using namespace engine;

// One list for the whole process, so lines from earlier tests stay until someone clears it. The
// ContentTest fixture does so in its constructor; a test outside the fixture that reads it would
// have to do it itself.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes a line for each handler with the name the asset has at that moment, which is why an asset
// made at run time logs an empty name first. Fallback is a Ref, so two skins may point at each
// other without owning each other.
class ContentSkin : public Asset {
public:
    Color Primary;
    int Level = 0;
    Ref<ContentSkin> Fallback;

    void Reflect(Fields& f) override {
        f("Primary", Primary);
        f("Level", Level);
        f("Fallback", Fallback);
    }
    void OnCreate() override { Journal().push_back("create " + Name()); }
    void OnEnable() override { Journal().push_back("enable " + Name()); }
    void OnDisable() override { Journal().push_back("disable " + Name()); }
    void OnDestroy() override { Journal().push_back("destroy " + Name()); }
};
ENGINE_ASSET(ContentSkin);

class ContentPack : public Asset {
public:
    int Size = 0;
    void Reflect(Fields& f) override { f("Size", Size); }
};
ENGINE_ASSET(ContentPack);

// Carries fields for the ways content can fill a component: numbers, references to a transform, an
// object, a component and an asset, and events with and without an argument. The members missing
// from Reflect are written by its own handlers and operations and tell what ran.
class ContentArcher : public Component {
public:
    int NumberOfArrows = 10;
    float Speed = 1.f;
    Ref<Transform> SpawnPoint;
    Ref<SceneObject> Target;
    Ref<ContentArcher> Ally;
    // The shared_ptr keeps its skin alive, the Ref below it does not; both read the same asset
    // form in content.
    std::shared_ptr<ContentSkin> Skin;
    Ref<ContentSkin> SkinRef;
    Event<> OnFire;
    Event<int> OnScore;
    Event<glm::vec2> OnTouch;
    Event<glm::vec3> OnPoint;
    glm::vec2 aimedAt{0.f};
    std::vector<glm::vec3> placedAt;

    // -1 means OnCreate has not run, which no arrow count used here could be mistaken for.
    int arrowsAtCreate = -1;
    size_t rootsAtCreate = 0;

    void Reflect(Fields& f) override {
        f("NumberOfArrows", NumberOfArrows);
        f("Speed", Speed);
        f("SpawnPoint", SpawnPoint);
        f("Target", Target);
        f("Ally", Ally);
        f("Skin", Skin);
        f("SkinRef", SkinRef);
        f("OnFire", OnFire);
        f("OnScore", OnScore);
        f("OnTouch", OnTouch);
        f("OnPoint", OnPoint);
    }
    // Takes the arrow count and the number of scene roots as they are on entry, so a test can tell
    // whether the fields were read and the scene filled before the first handler.
    void OnCreate() override {
        arrowsAtCreate = NumberOfArrows;
        rootsAtCreate = Owner().GetScene()->Roots().size();
    }
    void AddArrows(int n) {
        NumberOfArrows += n;
        Journal().push_back("AddArrows " + std::to_string(n));
    }
    // Makes the three methods callable by name from content. A "call" with no such entry, like
    // Explode in the error cases, fails when the scene loads rather than when the event is raised.
    static void Operations(OperationTable<ContentArcher>& table) {
        table.Add("AddArrows", &ContentArcher::AddArrows);
        table.Add("Aim", &ContentArcher::Aim);
        table.Add("Place", &ContentArcher::Place);
    }
    void Aim(glm::vec2 at) { aimedAt = at; }
    // Appends instead of overwriting, so two entries of one event leave both points in call order.
    void Place(glm::vec3 at) { placedAt.push_back(at); }
};
ENGINE_COMPONENT(ContentArcher);

} // namespace contenttest

namespace engine {
namespace {

using contenttest::ContentArcher;
using contenttest::ContentPack;
using contenttest::ContentSkin;
using contenttest::Journal;
using nlohmann::json;
using volleytest::TempContent;

// Layers by index. The tests rely on PlayerBody being 8 and SimpleEnemy 9, and on index 3 having
// no name.
constexpr const char* kSettings = R"({"layers": {"0": "Default", "2": "Ignore Raycast", "4": "Water",
                                                  "8": "PlayerBody", "9": "SimpleEnemy"}})";

class ContentTest : public ::testing::Test {
protected:
    // Runs after the members are built, so the journal is empty when the test body starts.
    ContentTest() { Journal().clear(); }

    // The World reads the settings as it starts, so they are written before it.
    static std::filesystem::path WithSettings(const TempContent& content) {
        content.Write("settings", kSettings);
        return content.Dir();
    }

    ContentArcher& ArcherOn(SceneObject* object) {
        EXPECT_NE(object, nullptr);
        auto* archer = object ? object->GetComponent<ContentArcher>() : nullptr;
        EXPECT_NE(archer, nullptr);
        return *archer;
    }

    // Declared before world_, whose initializer writes into it, and destroyed after it, so the
    // folder outlives the World.
    TempContent content_;
    TestWorld world_{TestWorldOptions{WithSettings(content_)}};
};

TEST_F(ContentTest, SceneBuildsObjectsComponentsAndReferencesBeforeAnyHandlerRuns) {
    // Sunset falls back to base and base back to sunset, a cycle the loader has to close without
    // loading for ever.
    content_.Write("skins/sunset",
                   R"({"type": "ContentSkin", "Primary": {"r": 1, "g": 0.5, "b": 0}, "Level": 3,
                                       "Fallback": {"asset": "skins/base"}})");
    content_.Write("skins/base", R"({"type": "ContentSkin", "Fallback": {"asset": "skins/sunset"}})");
    // Archer's layer is given by name and Enemy's by number. References start at a root's name and
    // may lead to objects further down the file, as Target and Ally do, so resolving them has to
    // wait until those objects are built.
    content_.Write("scenes/game", R"({"name": "Game", "objects": [
        {"name": "Archer", "tag": "Player", "layer": "PlayerBody", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "scale": [2, 2, 2],
         "components": [{"type": "ContentArcher", "NumberOfArrows": 120, "SpawnPoint": {"ref": "Archer/Body/Hand/Spawn"},
                         "Target": {"ref": "Enemy"}, "Ally": {"ref": "Enemy/Body"},
                         "Skin": {"asset": "skins/sunset"}, "SkinRef": {"asset": "skins/sunset"}}],
         "children": [{"name": "Body", "children": [{"name": "Hand", "children": [{"name": "Spawn"}]}]}]},
        {"name": "Enemy", "active": false, "layer": 9,
         "children": [{"name": "Body", "components": [{"type": "ContentArcher", "enabled": false}]}]}
    ]})");

    Scene& scene = world_.LoadScene("scenes/game");
    EXPECT_EQ(scene.Name(), "Game");
    EXPECT_EQ(scene.Path(), "scenes/game");
    EXPECT_EQ(&world_.ActiveScene(), &scene);
    ASSERT_EQ(scene.Roots().size(), 2u);
    SceneObject& archerObject = *scene.Roots()[0];
    SceneObject& enemy = *scene.Roots()[1];

    EXPECT_EQ(archerObject.Tag(), "Player");
    EXPECT_EQ(archerObject.Layer(), 8);
    EXPECT_EQ(enemy.Layer(), 9);
    EXPECT_EQ(archerObject.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    // A quarter turn about Y takes Forward to the X axis; the rotation goes through floating
    // point, hence a tolerance.
    EXPECT_LT(glm::length(archerObject.GetTransform().Forward() - glm::vec3(1, 0, 0)), 1e-5f);
    EXPECT_EQ(archerObject.GetTransform().LocalScale(), glm::vec3(2));
    EXPECT_FALSE(enemy.ActiveSelf());

    ContentArcher& archer = ArcherOn(&archerObject);
    EXPECT_EQ(archer.NumberOfArrows, 120);
    EXPECT_EQ(archer.arrowsAtCreate, 120) << "fields are read before OnCreate";
    EXPECT_EQ(archer.rootsAtCreate, 2u) << "every root is in the scene before the first OnCreate";
    // The field wants a Transform, so the reference to an object gives that object's Transform.
    // Find starts below the object it is called on and leaves out "Archer".
    EXPECT_EQ(archer.SpawnPoint.Get(), &archerObject.Find("Body/Hand/Spawn")->GetTransform());
    EXPECT_EQ(archer.Target.Get(), &enemy);
    ContentArcher& inactive = ArcherOn(enemy.Find("Body"));
    EXPECT_EQ(archer.Ally.Get(), &inactive);
    EXPECT_FALSE(inactive.Enabled());
    EXPECT_EQ(inactive.arrowsAtCreate, -1) << "a component on an inactive object is not created";

    ASSERT_NE(archer.Skin, nullptr);
    EXPECT_EQ(archer.Skin->Primary, Color(1.f, 0.5f, 0.f, 1.f));
    EXPECT_EQ(archer.Skin->Level, 3);
    // Both fields name the same path and must reach one shared instance, not two loads of the
    // file.
    EXPECT_EQ(archer.SkinRef.Get(), archer.Skin.get());
    EXPECT_EQ(archer.Skin->Fallback->Fallback.Get(), archer.Skin.get()) << "assets may refer to each other";
    EXPECT_EQ(Assets::Load<ContentSkin>("skins/sunset"), archer.Skin);
    // Base comes first: sunset's fields are read before its own handlers, and reading them loads
    // base.
    const std::vector<std::string> expected{"create base", "enable base", "create sunset", "enable sunset"};
    EXPECT_EQ(Journal(), expected);

    // Saving writes the references back the way content names them.
    const json saved = ToJson(archer);
    // A reference to a component is saved with the type after "#", one to an object without;
    // content gave neither suffix here.
    EXPECT_EQ(saved["SpawnPoint"], json::parse(R"({"ref": "Archer/Body/Hand/Spawn#Transform"})"));
    EXPECT_EQ(saved["Target"], json::parse(R"({"ref": "Enemy"})"));
    EXPECT_EQ(saved["Ally"], json::parse(R"({"ref": "Enemy/Body#ContentArcher"})"));
    EXPECT_EQ(saved["Skin"], json::parse(R"({"asset": "skins/sunset"})"));
}

TEST_F(ContentTest, SingleLoadUnloadsTheOtherScenesButTheKeptOneAndAdditiveKeepsThem) {
    // None of the files has a "name", so each scene is called after the last part of its path.
    content_.Write("scenes/a", R"({"objects": [{"name": "A"}]})");
    content_.Write("scenes/b", R"({"objects": [{"name": "B"}]})");
    content_.Write("scenes/c", R"({"objects": [{"name": "C"}]})");
    SceneObject& kept = world_.CreateObject("Kept");
    // Moves the object to a scene of its own, which appears first in the lists below as
    // KeptAcrossLoads.
    world_.KeepAcrossSceneLoads(kept);

    world_.LoadScene("scenes/a");
    // True makes the load additive: scene a stays, and b becomes the active scene.
    Scene& b = world_.LoadScene("scenes/b", true);
    world_.Step(1);
    std::vector<std::string> names;
    for (Scene* s : world_.Scenes())
        names.push_back(s->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"KeptAcrossLoads", "a", "b"}));
    EXPECT_EQ(&world_.ActiveScene(), &b);

    // Index 0 is the kept scene, so 1 is scene a. Refs don't own their object and read null once
    // it is destroyed, which makes the unloading visible.
    Ref<SceneObject> objectA = world_.Scenes()[1]->Roots()[0].get();
    Ref<SceneObject> objectB = b.Roots()[0].get();
    Scene& c = world_.LoadScene("scenes/c");
    world_.Step(1);
    EXPECT_EQ(objectA, nullptr);
    EXPECT_EQ(objectB, nullptr);
    names.clear();
    for (Scene* s : world_.Scenes())
        names.push_back(s->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"KeptAcrossLoads", "c"}));
    EXPECT_EQ(&world_.ActiveScene(), &c);
    EXPECT_FALSE(kept.IsDestroyed());
}

TEST_F(ContentTest, PrefabInstancesCloneTheTemplateAndApplyOverrides) {
    // Inside a prefab, references start at its root and leave its name out: "Body/Hand" is a
    // grandchild and "." the root itself.
    content_.Write("prefabs/enemy", R"({"name": "Enemy",
        "components": [{"type": "ContentArcher", "NumberOfArrows": 5, "Target": {"ref": "Body/Hand"},
                        "Ally": {"ref": "Body/Hand"}}],
        "children": [{"name": "Body", "children": [{"name": "Hand",
                      "components": [{"type": "ContentArcher", "NumberOfArrows": 1, "Target": {"ref": "."}}]}]}]})");
    // Overrides its nested Enemy on the way in: the hand's count goes from 1 to 7 in the Squad
    // template.
    content_.Write("prefabs/squad", R"({"name": "Squad", "children": [
        {"prefab": "prefabs/enemy", "name": "Leader", "overrides": {"Body/Hand#ContentArcher": {"NumberOfArrows": 7}}}]})");
    // An override key is a path from the instance's root. With "#Type" it sets fields of that
    // component, "." being the root; without, it changes the object and may add children and
    // components. References in overrides start at the scene's roots, as "E1/Body/Shield" does,
    // not at the prefab's. E1's hand ends at 3, its Body gains an archer with 9.
    content_.Write("scenes/level", R"({"objects": [
        {"name": "Player"},
        {"prefab": "prefabs/enemy", "name": "E1", "position": [1, 2, 3], "overrides": {
            "Body/Hand#ContentArcher": {"NumberOfArrows": 3},
            "Body": {"active": false, "children": [{"name": "Shield"}],
                     "components": [{"type": "ContentArcher", "NumberOfArrows": 9, "Target": {"ref": "E1/Body/Shield"}}]},
            ".#ContentArcher": {"Target": {"ref": "Player"}}}},
        {"prefab": "prefabs/enemy"},
        {"prefab": "prefabs/squad", "overrides": {"Leader/Body/Hand#ContentArcher": {"enabled": false}},
         "children": [{"name": "Extra"}]},
        {"name": "Spawner", "components": [{"type": "ContentArcher", "Target": {"asset": "prefabs/enemy"},
                                            "Ally": {"asset": "prefabs/enemy#ContentArcher"}}]}
    ]})");

    Scene& scene = world_.LoadScene("scenes/level");
    ASSERT_EQ(scene.Roots().size(), 5u);
    SceneObject& player = *scene.Roots()[0];
    SceneObject& e1 = *scene.Roots()[1];
    SceneObject& e2 = *scene.Roots()[2];
    SceneObject& squad = *scene.Roots()[3];
    const SceneObject* prefab = Assets::LoadPrefab("prefabs/enemy");
    ASSERT_NE(prefab, nullptr);

    EXPECT_EQ(e1.Name(), "E1");
    EXPECT_EQ(e1.GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(e1.Find("Body")->ActiveSelf());
    EXPECT_EQ(ArcherOn(e1.Find("Body/Hand")).NumberOfArrows, 3);
    EXPECT_EQ(ArcherOn(&e1).Target.Get(), &player) << "an override's reference names an object of the scene";
    EXPECT_EQ(ArcherOn(&e1).Ally.Get(), &ArcherOn(e1.Find("Body/Hand"))) << "remapped into the instance";

    ContentArcher& added = ArcherOn(e1.Find("Body"));
    EXPECT_EQ(added.NumberOfArrows, 9) << "an object's override adds components";
    EXPECT_EQ(added.Target.Get(), e1.Find("Body/Shield")) << "and children, which its references can name";

    EXPECT_EQ(e2.Name(), "Enemy");
    EXPECT_EQ(e2.Find("Body")->GetComponent<ContentArcher>(), nullptr) << "the prefab itself is untouched";
    EXPECT_EQ(e2.Find("Body/Shield"), nullptr);
    EXPECT_EQ(ArcherOn(&e2).NumberOfArrows, 5);
    EXPECT_EQ(ArcherOn(e2.Find("Body/Hand")).NumberOfArrows, 1) << "overrides of one instance stay there";
    EXPECT_EQ(ArcherOn(&e2).Target.Get(), e2.Find("Body/Hand"));
    EXPECT_EQ(ArcherOn(e2.Find("Body/Hand")).Target.Get(), &e2) << "\".\" is the prefab's root";
    EXPECT_TRUE(e2.Find("Body")->ActiveInHierarchy());

    // Both layers apply to one component: the squad's override sets the count to 7, the scene's
    // then sets only the enabled flag and leaves the 7.
    ContentArcher& leaderHand = ArcherOn(squad.Find("Leader/Body/Hand"));
    EXPECT_EQ(leaderHand.NumberOfArrows, 7) << "the nested prefab's override";
    EXPECT_FALSE(leaderHand.Enabled()) << "the outer override";
    // Leader comes from the prefab; the entry's own "children" are added after it.
    ASSERT_EQ(squad.ChildCount(), 2u);
    EXPECT_EQ(squad.Child(1).Name(), "Extra");

    // A field given the "asset" form of a prefab points at the template, not at an instance;
    // "#ContentArcher" picks the component on its root.
    ContentArcher& spawner = ArcherOn(scene.Roots()[4].get());
    EXPECT_EQ(spawner.Target.Get(), prefab);
    EXPECT_EQ(spawner.Ally.Get(), prefab->GetComponent<ContentArcher>());

    // The template stays out of every scene and never receives a handler.
    world_.Step(2);
    EXPECT_EQ(prefab->GetScene(), nullptr);
    EXPECT_FALSE(prefab->ActiveInHierarchy());
    EXPECT_EQ(prefab->GetComponent<ContentArcher>()->arrowsAtCreate, -1);
    EXPECT_EQ(prefab->GetComponent<ContentArcher>()->Target.Get(), prefab->Find("Body/Hand"));
    EXPECT_EQ(ArcherOn(&e2).arrowsAtCreate, 5);
}

// One set of files and the error it must give. File, object path and field are compared whole; the
// fragment need only occur in the message. An empty object path or field means the error names
// none.
struct BadContentCase {
    const char* name;
    std::map<std::string, std::string> files; // "scenes/bad" is loaded
    std::string file;
    std::string objectPath;
    std::string field;
    std::string fragment;
};

// Loads "scenes/bad" from a fresh folder and World for each case, so one failure can't leave
// anything cached for the next. An exception of another type is not caught here and fails the
// test.
void ExpectEachToFailToLoad(std::span<const BadContentCase> cases) {
    for (const BadContentCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempContent content;
        for (const auto& [path, text] : c.files)
            content.Write(path, text);
        content.Write("settings", kSettings);
        TestWorld world{TestWorldOptions{content.Dir()}};
        // Taken before the load, to show that a failed one neither switches the active scene nor
        // leaves a half-built one behind.
        Scene* activeBefore = &world.ActiveScene();
        const size_t scenesBefore = world.Scenes().size();
        try {
            world.LoadScene("scenes/bad");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), c.file);
            EXPECT_EQ(e.ObjectPath(), c.objectPath);
            EXPECT_EQ(e.Field(), c.field);
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
        }
        EXPECT_EQ(&world.ActiveScene(), activeBefore) << "a bad scene changes nothing";
        EXPECT_EQ(world.Scenes().size(), scenesBefore);
    }
}

TEST(ContentErrors, EachKindOfBadContentIsOneErrorNamingFileObjectAndField) {
    // Shared by the override cases; it has no components, which is what makes Body#ContentArcher a
    // bad key.
    const std::string enemy = R"({"name": "Enemy", "children": [{"name": "Body"}]})";
    // The error names the file holding the fault, not the scene that pulled it in: a bad value in
    // a prefab is charged to that prefab, with a path from its own root. A missing or cyclic
    // prefab is charged to the entry that asks for it; an entry without a name shows the last part
    // of the prefab's path, as in "Root/ghost". With a loading b and b loading a, the fault is
    // thus in b at "B/a".
    const BadContentCase cases[] = {
        {"bad JSON", {{"scenes/bad", R"({"objects": [)"}}, "scenes/bad", "", "", "invalid JSON"},
        {"no such scene", {}, "scenes/bad", "", "", "there is no scene file"},
        {"a prefab is not a scene",
         {{"scenes/bad", R"({"name": "X"})"}},
         "scenes/bad",
         "",
         "",
         "not a scene"},
        {"unknown scene key",
         {{"scenes/bad", R"({"objects": [], "lights": []})"}},
         "scenes/bad",
         "",
         "lights",
         "unknown key"},
        {"unknown object key",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "colour": 1}]})"}},
         "scenes/bad",
         "Root",
         "colour",
         "unknown key"},
        {"unknown type",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "children": [{"name": "Child",
                             "components": [{"type": "Nope"}]}]}]})"}},
         "scenes/bad",
         "Root/Child",
         "components[0].type",
         "unknown type 'Nope'"},
        {"asset type as component",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentSkin"}]}]})"}},
         "scenes/bad",
         "Root",
         "components[0].type",
         "not a component type"},
        {"unknown field",
         {{"scenes/bad",
           R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher", "Arrows": 3}]}]})"}},
         "scenes/bad",
         "Root",
         "Arrows",
         "unknown field"},
        {"wrong field type",
         {{"scenes/bad",
           R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher", "NumberOfArrows": "many"}]}]})"}},
         "scenes/bad",
         "Root",
         "NumberOfArrows",
         "expected an integer, got a string (in component ContentArcher)"},
        {"wrong transform type",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "position": [1, 2]}]})"}},
         "scenes/bad",
         "Root",
         "position",
         "a list of 3 numbers"},
        {"dangling reference",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Target": {"ref": "Root/Nobody"}}]}]})"}},
         "scenes/bad",
         "Root",
         "Target",
         "'Root/Nobody' names no object"},
        {"reference without the component",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Ally": {"ref": "Other"}}]}, {"name": "Other"}]})"}},
         "scenes/bad",
         "Root",
         "Ally",
         "has no component of type ContentArcher"},
        {"reference to a missing #Type",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "SpawnPoint": {"ref": "Other#ContentArcher"}}]}, {"name": "Other"}]})"}},
         "scenes/bad",
         "Root",
         "SpawnPoint",
         "has no ContentArcher component"},
        {"reference of the wrong form",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Target": "Other"}]}]})"}},
         "scenes/bad",
         "Root",
         "Target",
         "expected null, {\"ref\""},
        {"missing prefab",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "children": [{"prefab": "prefabs/ghost"}]}]})"}},
         "scenes/bad",
         "Root/ghost",
         "prefab",
         "there is no prefab file 'prefabs/ghost'"},
        {"prefab cycle",
         {{"scenes/bad", R"({"objects": [{"prefab": "prefabs/a"}]})"},
          {"prefabs/a", R"({"name": "A", "children": [{"prefab": "prefabs/b"}]})"},
          {"prefabs/b", R"({"name": "B", "children": [{"prefab": "prefabs/a"}]})"}},
         "prefabs/b",
         "B/a",
         "prefab",
         "prefab cycle: prefabs/a -> prefabs/b -> prefabs/a"},
        {"prefab nesting itself",
         {{"scenes/bad", R"({"objects": [{"prefab": "prefabs/a"}]})"},
          {"prefabs/a", R"({"name": "A", "children": [{"prefab": "prefabs/a", "name": "Again"}]})"}},
         "prefabs/a",
         "A/Again",
         "prefab",
         "prefab cycle: prefabs/a -> prefabs/a"},
        {"error inside a prefab",
         {{"scenes/bad", R"({"objects": [{"prefab": "prefabs/broken"}]})"},
          {"prefabs/broken", R"({"name": "Broken", "children": [{"name": "Child",
                                 "components": [{"type": "ContentArcher", "NumberOfArrows": true}]}]})"}},
         "prefabs/broken",
         "Broken/Child",
         "NumberOfArrows",
         "expected an integer, got a boolean"},
        {"bad override path",
         {{"scenes/bad", R"({"objects": [{"prefab": "prefabs/enemy", "name": "E",
                             "overrides": {"Nope#ContentArcher": {}}}]})"},
          {"prefabs/enemy", enemy}},
         "scenes/bad",
         "E",
         "overrides[Nope#ContentArcher]",
         "'Nope' names no object inside the prefab 'prefabs/enemy'"},
        {"override of a missing component",
         {{"scenes/bad",
           R"({"objects": [{"prefab": "prefabs/enemy", "overrides": {"Body#ContentArcher": {}}}]})"},
          {"prefabs/enemy", enemy}},
         "scenes/bad",
         "Enemy",
         "overrides[Body#ContentArcher]",
         "has no ContentArcher component"},
        {"bad override value",
         {{"scenes/bad",
           R"({"objects": [{"prefab": "prefabs/enemy", "overrides": {"Body": {"active": "no"}}}]})"},
          {"prefabs/enemy", enemy}},
         "scenes/bad",
         "Enemy",
         "overrides[Body].active",
         "expected true or false"},
        {"missing asset",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Skin": {"asset": "skins/ghost"}}]}]})"}},
         "scenes/bad",
         "Root",
         "Skin",
         "there is no content file 'skins/ghost'"},
        {"asset of another type",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "SkinRef": {"asset": "packs/p"}}]}]})"},
          {"packs/p", R"({"type": "ContentPack"})"}},
         "scenes/bad",
         "Root",
         "SkinRef",
         "'packs/p' is a ContentPack, not a ContentSkin"},
        {"error inside an asset",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Skin": {"asset": "skins/bad"}}]}]})"},
          {"skins/bad", R"({"type": "ContentSkin", "Primary": {"r": "x"}})"}},
         "skins/bad",
         "",
         "Primary.r",
         "expected a number"},
        {"unknown asset type",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Skin": {"asset": "skins/bad"}}]}]})"},
          {"skins/bad", R"({"type": "ContentSkinn"})"}},
         "skins/bad",
         "",
         "type",
         "unknown type 'ContentSkinn'"},
        {"unknown operation",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "OnFire": [{"target": {"ref": "Root"}, "call": "Explode"}]}]}]})"}},
         "scenes/bad",
         "Root",
         "OnFire[0].call",
         "has no operation 'Explode'"},
        {"event entry without a target",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "OnFire": [{"call": "SetActive", "arg": true}]}]}]})"}},
         "scenes/bad",
         "Root",
         "OnFire[0].target",
         "an entry needs a target"},
        {"event argument a list of one number",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "OnFire": [{"target": {"ref": "Root"}, "call": "Place", "arg": [1]}]}]}]})"}},
         "scenes/bad",
         "Root",
         "OnFire[0].arg",
         "a list of two to four numbers"},
        {"unknown layer",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "layer": "Nope"}]})"}},
         "scenes/bad",
         "Root",
         "layer",
         "unknown layer 'Nope'"},
        {"layer out of range",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "layer": 32}]})"}},
         "scenes/bad",
         "Root",
         "layer",
         "0 to 31"},
        {"number beyond a double",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "position": [1e400, 0, 0]}]})"}},
         "scenes/bad",
         "",
         "",
         "number overflow parsing '1e400'"},
        {"number beyond a float",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Speed": 1e39}]}]})"}},
         "scenes/bad",
         "Root",
         "Speed",
         "too large"},
        {"number beyond a float in a vector",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "children": [{"name": "Arrow",
                             "position": [0, -1e300, 0]}]}]})"}},
         "scenes/bad",
         "Root/Arrow",
         "position[1]",
         "too large"},
        {"number beyond a float in an asset's colour",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Skin": {"asset": "skins/bad"}}]}]})"},
          {"skins/bad", R"({"type": "ContentSkin", "Primary": {"r": 1e39}})"}},
         "skins/bad",
         "",
         "Primary.r",
         "too large"},
        {"reference to one of two roots of that name",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Target": {"ref": "Twin"}}]}, {"name": "Twin"}, {"name": "Twin"}]})"}},
         "scenes/bad",
         "Root",
         "Target",
         "'Twin' is ambiguous"},
        {"reference through one of two children of that name",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Target": {"ref": "Root/Hand/Tip"}}],
                             "children": [{"name": "Hand"}, {"name": "Hand", "children": [{"name": "Tip"}]},
                                          {"name": "Hand", "children": [{"name": "Tip"}]}]}]})"}},
         "scenes/bad",
         "Root",
         "Target",
         "'Root/Hand/Tip' is ambiguous"},
        {"path leaving content",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Skin": {"asset": "../outside"}}]}]})"}},
         "scenes/bad",
         "Root",
         "Skin",
         "leaves the content directory"},
        // The whole path shows, escaped: a NUL would end the message there, a newline fake a second one.
        {"NUL in an asset path",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Skin": {"asset": "skins/a\u0000b"}}]}]})"}},
         "scenes/bad",
         "Root",
         "Skin",
         "the content path 'skins/a\\0b' has characters a content path cannot have"},
        {"newline in an asset path",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher",
                             "Skin": {"asset": "skins/a\nb"}}]}]})"}},
         "scenes/bad",
         "Root",
         "Skin",
         "there is no content file 'skins/a\\nb'"},
    };
    // The number cases cover two limits: 1e400 does not fit a double and fails while parsing,
    // before any object is known, whereas 1e39 and -1e300 do fit one but exceed a float's range of
    // about 3.4e38 and are charged to their field.
    ExpectEachToFailToLoad(cases);
}

// "A/A/.../A" for `depth` levels, as content nests it through "children".
std::string NestedObjects(int depth, const std::string& innermost = "") {
    // The innermost text goes into the last "children" list, so an object or prefab given there
    // sits one level below the depth asked for. Depth 2 yields an A holding an A holding that
    // text.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "A", "children": [)";
    text += innermost;
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text;
}

TEST(ContentErrors, NestingDeeperThanTheLimitIsAContentErrorNotAStackOverflow) {
    // Taken from the builder, so the paths below follow it; the "200" in the expected message is
    // written out and has to be changed with it.
    constexpr int Limit = ContentBuilder::kMaxObjectDepth;
    // 100000 lists inside one another, far past what one stack frame per level could be counted on
    // to hold.
    const std::string deepList = std::string(100000, '[') + "1" + std::string(100000, ']');
    // The path of the deepest object allowed: one name for the root and Limit - 1 more, so at 200
    // it has 200 names and 399 characters.
    std::string atTheLimit = "A";
    for (int i = 1; i < Limit; ++i)
        atTheLimit += "/A";
    // The first case is charged to level 201, the first object past the limit. In the second, 190
    // objects plus a prefab 11 deep make 201. Its path has 191 names: each "A/" takes two
    // characters, so 190 * 2 - 1 = 379 of them give 190 names without the last slash, and "/A"
    // adds the prefab's root. The two list cases sit in field values, not in "children", and are
    // refused for their type.
    const BadContentCase cases[] = {
        {"children 18000 deep",
         {{"scenes/bad", R"({"objects": [)" + NestedObjects(18000) + "]}"}},
         "scenes/bad",
         atTheLimit + "/A",
         "",
         "nested more than 200 deep through \"children\""},
        {"a prefab that takes a deep scene past the limit",
         {{"scenes/bad",
           R"({"objects": [)" + NestedObjects(Limit - 10, R"({"prefab": "prefabs/deep"})") + "]}"},
          {"prefabs/deep", NestedObjects(11)}},
         "scenes/bad",
         atTheLimit.substr(0, (Limit - 10) * 2 - 1) + "/A",
         "prefab",
         "with the objects of the prefab 'prefabs/deep'"},
        {"a list nested 100000 deep in a field",
         {{"scenes/bad",
           R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher", "Speed": )" + deepList +
               "}]}]}"}},
         "scenes/bad",
         "Root",
         "Speed",
         "expected a number, got a list"},
        {"a list nested 100000 deep in an event argument",
         {{"scenes/bad", R"({"objects": [{"name": "Root", "components": [{"type": "ContentArcher", "OnFire": [
                             {"target": {"ref": "Root"}, "call": "AddArrows", "arg": )" +
                             deepList + "}]}]}]}"}},
         "scenes/bad",
         "Root",
         "OnFire[0].arg",
         "an argument is a boolean"},
    };
    ExpectEachToFailToLoad(cases);

    TempContent content;
    // Exactly the limit, so the check is "more than", not "at least".
    content.Write("scenes/deep", R"({"objects": [)" + NestedObjects(Limit) + "]}");
    TestWorld world{TestWorldOptions{content.Dir()}};
    world.LoadScene("scenes/deep");
    // Find starts below the root, so the root's own "A/" is cut off, leaving 199 names.
    ASSERT_NE(world.ActiveScene().Roots().front()->Find(atTheLimit.substr(2)), nullptr)
        << "the limit itself loads";
}

TEST(ContentPaths, PathsThatWouldLeaveContentAreRefused) {
    TempContent content;
    content.Write("skins/sunset", R"({"type": "ContentSkin"})");
    // A real asset just outside the folder, so a refused path can't be mistaken for a missing
    // file.
    TempContent::WriteFile(content.Outside() / "secret.json", R"({"type": "ContentSkin"})");
    // One link leads out of content, the other back into it. The path text alone can't tell them
    // apart; the links have to be followed.
    std::filesystem::create_directory_symlink(content.Outside(), content.Dir() / "out");
    std::filesystem::create_directory_symlink(content.Dir() / "skins", content.Dir() / "alias");

    // The empty path, an absolute one, climbing with "..", empty and "." parts, a written
    // extension, a link that leads out, a backslash and a trailing slash.
    const char* refused[] = {"",
                             "/etc/passwd",
                             "../secret",
                             "skins/../../secret",
                             "skins//sunset",
                             "./skins/sunset",
                             "skins/sunset.json",
                             "out/secret",
                             "skins\\sunset",
                             "skins/"};
    for (const char* path : refused)
        EXPECT_FALSE(ContentPath::Problem(content.Dir(), path).empty()) << path;
    EXPECT_EQ(ContentPath::Problem(content.Dir(), "skins/sunset"), "");
    EXPECT_EQ(ContentPath::Problem(content.Dir(), "alias/sunset"), "")
        << "a link inside content stays inside";
    EXPECT_EQ(ContentPath::Problem(content.Dir(), "skins/missing"), "") << "a valid path to no file";

    TestWorld world{TestWorldOptions{content.Dir()}};
    // The same refusal has to reach a caller who loads: an exception, not the null a missing file
    // gives.
    for (const char* path : {"../secret", "out/secret"}) {
        try {
            Assets::Load<ContentSkin>(path);
            ADD_FAILURE() << path;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), path);
            EXPECT_NE(std::string(e.what()).find("leaves the content directory"), std::string::npos)
                << e.what();
        }
    }
    EXPECT_NE(Assets::Load<ContentSkin>("alias/sunset"), nullptr);
}

TEST_F(ContentTest, LoadedAndCreatedAssetsRunTheirHandlersOncePlainOnesNone) {
    content_.Write("skins/sunset", R"({"type": "ContentSkin", "Level": 2})");
    content_.Write("prefabs/enemy", R"({"name": "Enemy"})");

    std::shared_ptr<ContentSkin> loaded = Assets::Load<ContentSkin>("skins/sunset");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Assets::Load<ContentSkin>("skins/sunset"), loaded) << "cached per World";
    EXPECT_EQ(loaded->Level, 2);
    EXPECT_EQ(loaded->Path(), "skins/sunset");
    EXPECT_EQ(loaded->Name(), "sunset");
    EXPECT_TRUE(loaded->IsLive());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"create sunset", "enable sunset"}));

    // A missing file gives null, but a file of the wrong kind throws: an asset of another type, or
    // a prefab.
    EXPECT_EQ(Assets::Load<ContentSkin>("skins/none"), nullptr);
    EXPECT_THROW(Assets::Load<ContentPack>("skins/sunset"), ContentError);
    EXPECT_THROW(Assets::Load<ContentSkin>("prefabs/enemy"), ContentError);

    Journal().clear();
    ContentSkin plain;
    EXPECT_FALSE(plain.IsLive());
    EXPECT_TRUE(Journal().empty());

    // The handlers run inside Create, before SetName, so the first two lines expected below have
    // an empty name.
    std::shared_ptr<ContentSkin> made = Assets::Create<ContentSkin>();
    made->SetName("runtime");
    EXPECT_TRUE(made->IsLive());
    EXPECT_EQ(made->Path(), "");
    Ref<ContentSkin> weak(made);
    std::shared_ptr<ContentSkin> second = made;
    made.reset();
    EXPECT_NE(weak, nullptr) << "still shared";
    // No frame is stepped: letting go of the last owner runs OnDisable and OnDestroy at once.
    second.reset();
    EXPECT_EQ(weak, nullptr) << "released with its last owner";
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"create ", "enable ", "disable runtime", "destroy runtime"}));
}

TEST_F(ContentTest, AnAssetDestroyedAndReleasedInOneFrameIsHandledOnceAtTheEndOfTheFrame) {
    std::shared_ptr<ContentSkin> made = Assets::Create<ContentSkin>();
    made->SetName("gone");
    Ref<ContentSkin> weak(made);
    // Marks the asset for the end of the frame. The World has to keep it until then, because the
    // reset below drops the last owner in the test, which without Destroy would end it at once.
    world_.Destroy(weak);
    made.reset();
    EXPECT_NE(weak, nullptr) << "readable until the end of the frame";
    world_.Step(1);
    EXPECT_EQ(weak, nullptr);
    // Being destroyed and being released both lead to the same two handlers; one pair is expected,
    // not two.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"create ", "enable ", "disable gone", "destroy gone"}));
}

TEST_F(ContentTest, EventsRunContentEntriesInOrderThenCodeCallbacks) {
    // SetActive belongs to the object, AddArrows and SetEnabled to a component. The Root target
    // names no component, so the binding has to look for one that offers AddArrows.
    content_.Write("scenes/ui", R"({"objects": [
        {"name": "Root", "components": [{"type": "ContentArcher",
            "OnFire": [{"target": {"ref": "Panel"}, "call": "SetActive", "arg": false},
                       {"target": {"ref": "Root"}, "call": "AddArrows", "arg": 3},
                       {"target": {"ref": "Other#ContentArcher"}, "call": "SetEnabled", "arg": false}],
            "OnScore": [{"target": {"ref": "Root"}, "call": "AddArrows"}]}]},
        {"name": "Panel"},
        {"name": "Other", "components": [{"type": "ContentArcher"}]}
    ]})");
    Scene& scene = world_.LoadScene("scenes/ui");
    ContentArcher& archer = ArcherOn(scene.Roots()[0].get());
    SceneObject& panel = *scene.Roots()[1];
    ContentArcher& other = ArcherOn(scene.Roots()[2].get());
    archer.OnFire.Add([] { Journal().push_back("code"); });

    // Runs the three entries in file order: Panel goes inactive, the count rises from 10 to 13,
    // Other is disabled. Of these AddArrows alone writes to the journal, then the code callback.
    archer.OnFire.Invoke();
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_EQ(archer.NumberOfArrows, 13);
    EXPECT_FALSE(other.Enabled());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"AddArrows 3", "code"}));

    archer.OnScore.Invoke(4);
    EXPECT_EQ(archer.NumberOfArrows, 17) << "an entry without an argument gets the raised one";

    // An object target stands for its component offering the call, and saves that way.
    EXPECT_EQ(ToJson(archer)["OnFire"], json::parse(R"([
        {"target": {"ref": "Panel"}, "call": "SetActive", "arg": false},
        {"target": {"ref": "Root#ContentArcher"}, "call": "AddArrows", "arg": 3},
        {"target": {"ref": "Other#ContentArcher"}, "call": "SetEnabled", "arg": false}])"));

    // Destruction takes effect at the end of the stepped frame, so the next Invoke meets a target
    // that is gone.
    world_.Destroy(&panel);
    world_.Step(1);
    LogCapture log;
    Journal().clear();
    // The entry for Panel is skipped with a log message, and the ones after it still run.
    archer.OnFire.Invoke();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"AddArrows 3", "code"}));
    EXPECT_TRUE(log.Contains("target is destroyed"));
}

TEST_F(ContentTest, EventsCarryVectorsRaisedOrFixedInContent) {
    content_.Write("scenes/ui", R"({"objects": [
        {"name": "Root", "components": [{"type": "ContentArcher",
            "OnTouch": [{"target": {"ref": "Root"}, "call": "Aim"}],
            "OnPoint": [{"target": {"ref": "Root"}, "call": "Place"},
                        {"target": {"ref": "Root"}, "call": "Place", "arg": [1, 2.5, -3]}]}]}
    ]})");
    Scene& scene = world_.LoadScene("scenes/ui");
    ContentArcher& archer = ArcherOn(scene.Roots()[0].get());

    archer.OnTouch.Invoke({0.25f, 1.5f});
    EXPECT_EQ(archer.aimedAt, glm::vec2(0.25f, 1.5f));
    // The first entry has no argument and takes the raised point; the second keeps its fixed one
    // and ignores the raised value.
    archer.OnPoint.Invoke({4.f, 5.f, 6.f});
    EXPECT_EQ(archer.placedAt, (std::vector<glm::vec3>{{4.f, 5.f, 6.f}, {1.f, 2.5f, -3.f}}));
    EXPECT_EQ(ToJson(archer)["OnPoint"][1]["arg"], json::parse("[1, 2.5, -3]"));

    // A vector of another size is no point: the operation is not called with a made-up axis.
    EXPECT_THROW(ValueAs<glm::vec3>(detail::ToEventValue(glm::vec2(1.f, 2.f))), InvalidCastError);
}

TEST_F(ContentTest, DetachedContentIsBuiltFromTextAndNeverKeptUnderItsPath) {
    content_.Write("prefabs/enemy", R"({"name": "Enemy", "children": [{"name": "Hand"}]})");
    content_.Write("skins/sunset", R"({"type": "ContentSkin", "Level": 2})");
    const std::shared_ptr<ContentSkin> onDisk = Assets::Load<ContentSkin>("skins/sunset");

    // The text is given here, but the prefab it nests comes from the content folder.
    DetachedContent scene = DetachedContent::Load(world_, "scenes/text", R"({"name": "Text", "objects": [
        {"name": "Archer", "components": [{"type": "ContentArcher", "Target": {"ref": "Enemy/Hand"}}]},
        {"prefab": "prefabs/enemy"}]})");
    EXPECT_EQ(scene.kind, DetachedContent::Kind::Scene);
    EXPECT_EQ(scene.sceneName, "Text");
    ASSERT_EQ(scene.roots.size(), 2u);
    ContentArcher& archer = ArcherOn(scene.roots[0].get());
    EXPECT_EQ(archer.Target.Get(), &scene.roots[1]->Child(0)) << "references resolve inside the text";
    EXPECT_EQ(archer.arrowsAtCreate, -1) << "detached: no handler runs";
    EXPECT_TRUE(world_.ActiveScene().Roots().empty());

    // Uses a path that exists on disk with another Level (7 against 2), and refers to that path
    // itself. The reference must end at the text's own asset, not at the loaded one.
    DetachedContent skin = DetachedContent::Load(world_, "skins/sunset", R"({"type": "ContentSkin", "Level": 7,
                                                                              "Fallback": {"asset": "skins/sunset"}})");
    EXPECT_EQ(skin.kind, DetachedContent::Kind::Asset);
    auto* text = dynamic_cast<ContentSkin*>(skin.asset.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Level, 7);
    EXPECT_TRUE(text->IsLive());
    EXPECT_EQ(text->Fallback.Get(), text) << "an asset refers to itself as a file does";
    EXPECT_EQ(Assets::Load<ContentSkin>("skins/sunset"), onDisk) << "the World keeps what it had loaded";

    // Has a path with a file of its own, named Enemy; the later LoadPrefab must still give that
    // one.
    DetachedContent prefab = DetachedContent::Load(world_, "prefabs/enemy", R"({"name": "Other"})");
    EXPECT_EQ(prefab.kind, DetachedContent::Kind::Prefab);
    ASSERT_EQ(prefab.roots.size(), 1u);
    EXPECT_EQ(prefab.roots[0]->Name(), "Other");
    EXPECT_EQ(Assets::LoadPrefab("prefabs/enemy")->Name(), "Enemy");

    // These settings don't list PlayerBody, so the last check would throw if they had replaced the
    // World's.
    DetachedContent settings = DetachedContent::Load(world_, Settings::kPath,
                                                     R"({"layers": {"2": "Ignore Raycast", "7": "Lava"}})");
    EXPECT_EQ(settings.kind, DetachedContent::Kind::Settings);
    EXPECT_EQ(settings.settings.IndexOf("Lava"), 7);
    EXPECT_EQ(Settings::LayerIndex("PlayerBody"), 8) << "the World's settings stay";
}

TEST_F(ContentTest, BadDetachedContentIsAContentErrorNamingTheGivenPath) {
    // In order: a prefab nesting itself, a byte that is not valid UTF-8, text cut off in
    // mid-value, a string for an integer field, settings that give index 2 another name than
    // Ignore Raycast, and a path that leaves content.
    const std::pair<const char*, const char*> bad[] = {
        {"prefabs/loop", R"({"children": [{"prefab": "prefabs/loop"}]})"},
        {"prefabs/odd", "{\"name\": \"\xff\"}"},
        {"scenes/cut", R"({"objects": [{"name": )"},
        {"skins/odd", R"({"type": "ContentSkin", "Level": "high"})"},
        {"settings", R"({"layers": {"2": "Water"}})"},
        {"../outside", R"({"name": "Out"})"},
    };
    for (const auto& [path, text] : bad) {
        SCOPED_TRACE(path);
        try {
            DetachedContent::Load(world_, path, text);
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), path);
        }
    }
    // There is no such file on disk, so a prefab returned here could only be a leftover of the
    // failed build.
    EXPECT_EQ(Assets::LoadPrefab("prefabs/loop"), nullptr) << "nothing was kept";
}

TEST(ContentSettings, LayersComeFromTheSettingsFileOfTheWorldsContent) {
    TempContent content;
    content.Write("settings", kSettings);
    TestWorld world{TestWorldOptions{content.Dir()}};
    EXPECT_EQ(Settings::LayerIndex("PlayerBody"), 8);
    EXPECT_EQ(Settings::LayerIndex("Ignore Raycast"), 2);
    EXPECT_EQ(Settings::LayerName(9), "SimpleEnemy");
    // A valid index without a name gives an empty string; an index outside 0 to 31 throws, as 32
    // does below.
    EXPECT_EQ(Settings::LayerName(3), "");
    // UI is among the built-in layers but not in this file: a file's layers replace the built-in
    // ones rather than adding to them.
    EXPECT_THROW(Settings::LayerIndex("UI"), MissingKeyError) << "only the file's layers";
    EXPECT_THROW(Settings::LayerName(32), IndexOutOfRangeError);
    SceneObject& o = world.CreateObject("O");
    o.SetLayer("Water");
    EXPECT_EQ(o.Layer(), 4);
    EXPECT_THROW(o.SetLayer("Lava"), MissingKeyError);
}

TEST(ContentSettings, BadSettingsAreContentErrorsAndNoFileMeansTheBuiltInLayers) {
    // Each text is paired with the field the error must name. The first lacks index 2, which the
    // other layer tables here all give as Ignore Raycast. 32 is past the last index, and a name
    // used twice is charged to the second index, 3. Without "layers" the built-in names apply, so
    // Water is known and Lava is the fault. The last one fails while parsing, so no field is
    // named.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"layers": {"0": "Default"}})", "layers"},
        {R"({"layers": {"32": "Far", "2": "Ignore Raycast"}})", "layers.32"},
        {R"({"layers": {"1": "A", "3": "A", "2": "Ignore Raycast"}})", "layers.3"},
        {R"({"layers": {"x": "A", "2": "Ignore Raycast"}})", "layers.x"},
        {R"({"layers": {"2": "Ignore Raycast", "3": 5}})", "layers.3"},
        {R"({"layer": {}})", "layer"},
        {R"({"tags": [1]})", "tags[0]"},
        {R"({"collisionMatrix": {"ignore": [["Water", "Lava"]]}})", "collisionMatrix.ignore[0]"},
        {R"({"collisionMatrix": {"ignore": [["Water"]]}})", "collisionMatrix.ignore[0]"},
        {R"({"collisionMatrix": {"ignore": "Water"}})", "collisionMatrix.ignore"},
        {R"({"collisionMatrix": {"collide": []}})", "collisionMatrix.collide"},
        {R"({"collisionMatrix": []})", "collisionMatrix"},
        {R"({"layers": {"2": "Ignore Raycast", "3": "Deep"}, "tags": [1e400]})", ""},
    };
    for (const auto& [text, field] : bad) {
        SCOPED_TRACE(text);
        TempContent content;
        content.Write("settings", text);
        // The World reads the whole file as it starts, before anything asks for a layer or a collider.
        try {
            TestWorld world{TestWorldOptions{content.Dir()}};
            ADD_FAILURE() << "no error";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.File(), "settings");
            EXPECT_EQ(e.Field(), field);
        }
        // A later World, here the one of the next case, must not find the failed one still
        // registered.
        EXPECT_EQ(World::CurrentOrNull(), nullptr) << "a World that failed to start stays current";
    }
    // A folder without a settings file is no error; the built-in names apply.
    TempContent empty;
    const Settings defaults = Settings::FromContentDir(empty.Dir());
    EXPECT_EQ(defaults.IndexOf("Default"), 0);
    EXPECT_EQ(defaults.IndexOf("TransparentFX"), 1);
    EXPECT_EQ(defaults.IndexOf("Ignore Raycast"), 2);
    EXPECT_EQ(defaults.IndexOf("Water"), 4);
    EXPECT_EQ(defaults.IndexOf("UI"), 5);
}

TEST(ContentSettings, TheGamesSettingsNameItsLayers) {
    // Reads the real content folder of the source tree, whose path comes in as a macro, not a
    // temporary one.
    const Settings game = Settings::FromContentDir(VOLLEY_SOURCE_CONTENT_DIR);
    // The first five equal built-in names; PlayerBody and SimpleEnemy must come from the game's
    // file.
    const std::pair<const char*, int> layers[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
        {"UI", 5},      {"PlayerBody", 8},    {"SimpleEnemy", 9}};
    for (const auto& [name, index] : layers)
        EXPECT_EQ(game.IndexOf(name), index) << name;
}

} // namespace
} // namespace engine
