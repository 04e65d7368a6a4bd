/*
 * Checks that a skin setter finds the components on its object, makes a module for each kind, and
 * writes the current skin's colours to them by tag. Control runs from the manager's ChangeSkin to
 * the setters and on to their modules, which either jump to the new colour or blend to it over the
 * lerp time. A setter picks its modules when it is added, so tests put the component in place
 * first. Later tests cover level objects that keep their own skin, the toggling group and the fog.
 */
#include "src/skins/SkinSetter.h"

#include "engine/core/ContentReader.h"
#include "engine/render/Camera.h"
#include "engine/render/Fog.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiImage.h"
#include "src/generation/LevelInfo.h"
#include "src/skins/SkinColorSetterFogBehaviour.h"
#include "src/skins/SkinSetterExtensions.h"
#include "src/skins/SkinSetterGroupGraphic.h"
#include "src/support/SkinsFixture.h"

#include <gtest/gtest.h>
#include <typeinfo>

using namespace arcade;
using namespace volleytest;

namespace {

using Change = SkinSetterModuleBase::SkinChangeType;

// Three skins: colour C1 is red, green, blue; C2 is their half-dark twin.
struct SetterFixture : SkinsFixture {
    std::vector<std::shared_ptr<Skin>> skins;

    SetterFixture() {
        for (const Color& c : {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)})
            skins.push_back(MakeSkin({c, Color(c.r / 2, c.g / 2, c.b / 2, 1)}));
        // The skins reach the manager before a test adds a setter, so the first tag write already
        // has a colour to show. Skin 0 is current until ChangeSkin is called, and its index is the
        // position in this list.
        manager->SetSkins(skins);
    }

    // An object with a T, to which a test adds a setter.
    template <class T> T& Make(const std::string& name, SceneObject* parent = nullptr) {
        SceneObject& object = world.CreateObject(name, parent);
        return object.AddComponent<T>();
    }
};

// Turns each module's class into a short name so that the expected lists stay readable. With the
// mangling used here, N6arcade22SkinSetterModuleCameraE becomes Camera.
std::vector<std::string> ModuleNames(const SkinSetter& setter) {
    std::vector<std::string> names;
    for (const SkinSetterModuleBase* module : setter.Modules()) {
        std::string name = typeid(*module).name();
        // 16 is the length of the searched word, so the cut starts right after it.
        const size_t start = name.find("SkinSetterModule") + 16;
        names.push_back(name.substr(start, name.size() - start - 1)); // the mangled name ends in 'E'
    }
    return names;
}

} // namespace

TEST(SkinSetter, MakesOneModulePerKindOfComponentInTheDocumentedOrder) {
    SetterFixture f;
    const auto gradientMaterial = std::make_shared<Material>(Material::kGradient);

    auto& camera = f.Make<Camera>("Camera");
    camera.Owner().AddComponent<Light>();
    auto& sprite = f.Make<SpriteRenderer>("Sprite");
    auto& gradient = f.Make<SpriteRenderer>("GradientSprite");
    // The material is the only difference from the sprite above, and it must be set before the
    // setter looks; it brings in a gradient module ahead of the usual one.
    gradient.SetSharedMaterial(gradientMaterial);
    auto& trail = f.Make<TrailRenderer>("Trail");
    auto& particles = f.Make<ParticleSystem>("Particles");
    auto& image = f.Make<UiImage>("Image");
    // With no component to colour, the setter falls back to a material module.
    auto& empty = f.world.CreateObject("Empty");

    const std::pair<SceneObject*, std::vector<std::string>> cases[] = {
        {&camera.Owner(), {"Camera", "Light"}},
        {&sprite.Owner(), {"SpriteRenderer"}},
        {&gradient.Owner(), {"SpriteGradient", "SpriteRenderer"}},
        {&trail.Owner(), {"Renderer", "TrailRenderer"}},
        {&particles.Owner(), {"ParticleSystem", "Renderer"}},
        {&image.Owner(), {"Graphic"}},
        {&empty, {"Material"}}};
    for (const auto& [object, modules] : cases) {
        SCOPED_TRACE(object->Name());
        auto& setter = object->AddComponent<SkinSetter>();
        EXPECT_EQ(ModuleNames(setter), modules);
        // Modules point back to the setter that made them.
        EXPECT_EQ(setter.Modules().front()->SkinSetter(), &setter);
    }
}

TEST(SkinSetter, NormalModulesJumpToTheNewSkinAndLerpModulesBlendToIt) {
    SetterFixture f;
    // Half a second is 30 frames, so the 15 frames stepped later land in the middle of the blend
    // and the 20 after them run past its end.
    f.manager->SetLerpTime(0.5f);
    auto& camera = f.Make<Camera>("Camera");
    camera.ClearColor = Color(0.3f, 0.3f, 0.3f, 1);
    auto& setter = camera.Owner().AddComponent<SkinSetter>();
    auto& light = camera.Owner().AddComponent<Light>(); // after the setter: no module for it
    light.LightColor = Color(0.3f, 0.3f, 0.3f, 1);
    auto& image = f.Make<UiImage>("Image");
    auto& imageSetter = image.Owner().AddComponent<SkinSetter>();
    imageSetter.GetSkinSetterModuleGraphic().SetSkinChangeType(Change::Lerp);
    // The lerp type governs skin changes only; writing a tag does not blend.
    imageSetter.GetSkinSetterModuleGraphic().SetColorType(SkinsFixture::ColorTag(1));
    EXPECT_EQ(image.GetColor(), Color(1, 0, 0, 1)); // a tag write shows at once
    camera.Owner().GetComponent<SkinSetter>()->GetSkinSetterModuleCamera().SetBackgroundColorType(
        SkinsFixture::ColorTag(2));
    f.world.Step(1); // the setters start
    EXPECT_EQ(camera.ClearColor, Color(0.5f, 0, 0, 1));
    EXPECT_EQ(light.LightColor, Color(0.3f, 0.3f, 0.3f, 1));

    f.manager->ChangeSkin(1);
    // The camera module kept the default change type, so it has the new skin's colour without a
    // frame passing.
    EXPECT_EQ(camera.ClearColor, Color(0, 0.5f, 0, 1));
    EXPECT_EQ(image.GetColor(), Color(1, 0, 0, 1)); // factor 0
    f.world.Step(15);
    // Half-way from red to green both channels stand near 0.5; the slack allows for a frame more
    // or less.
    EXPECT_NEAR(image.GetColor().r, 0.5f, 0.04f);
    EXPECT_NEAR(image.GetColor().g, 0.5f, 0.04f);
    f.world.Step(20);
    EXPECT_EQ(image.GetColor(), Color(0, 1, 0, 1));

    // An inactive setter ignores both the manager's event and a new tag, as the two checks below
    // show.
    setter.SetIsActive(false);
    f.manager->ChangeSkin(2);
    EXPECT_EQ(camera.ClearColor, Color(0, 0.5f, 0, 1));
    setter.GetSkinSetterModuleCamera().SetBackgroundColorType(SkinsFixture::ColorTag(1));
    EXPECT_EQ(camera.ClearColor, Color(0, 0.5f, 0, 1));

    // A destroyed setter leaves the events.
    f.world.Destroy(&imageSetter);
    f.world.Step(1);
    const Color left = image.GetColor();
    f.manager->ChangeSkin(0);
    // Longer than the 30-frame blend, so a setter still listening would have reached red by now.
    f.world.Step(40);
    EXPECT_EQ(image.GetColor(), left);
}

TEST(SkinSetter, UnsetTagsChangeNothingButTheMaterialModuleWritesBothColours) {
    SetterFixture f;
    auto& renderer = f.Make<MeshRenderer>("Mesh");
    // Added without a tag, so the renderer must keep its white and the sprite below its grey.
    renderer.Owner().AddComponent<SkinSetter>();
    auto& sprite = f.Make<SpriteRenderer>("Sprite");
    sprite.SpriteColor = Color(0.2f, 0.2f, 0.2f, 1);
    sprite.Owner().AddComponent<SkinSetter>();
    auto& bare = f.world.CreateObject("Bare");
    auto& materialSetter = bare.AddComponent<SkinSetter>();
    auto shared = std::make_shared<Material>(Material::kLit);
    shared->SetColor(Material::BaseColor, Color(0.2f, 0.2f, 0.2f, 1));
    // This object has no renderer to take a material from, so the module is given one to write.
    materialSetter.GetSkinSetterModuleMaterial().SetTarget(shared);
    f.world.Step(1);
    EXPECT_EQ(renderer.DrawMaterial().GetColor(Material::BaseColor), Color::White());
    EXPECT_EQ(sprite.SpriteColor, Color(0.2f, 0.2f, 0.2f, 1));
    // Unlike the other modules, this one writes even when its tags are unset, and an unset tag
    // reads as clear. The grey put in above is therefore lost.
    EXPECT_EQ(shared->GetColor(Material::BaseColor), Color::Clear());
    EXPECT_EQ(shared->GetColor(Material::EmissionColor), Color::Clear());

    materialSetter.GetSkinSetterModuleMaterial().SetBaseColorType(SkinsFixture::ColorTag(1));
    EXPECT_EQ(shared->GetColor(Material::BaseColor), Color(1, 0, 0, 1));

    // The renderer module writes the renderer's own material, not the shared one.
    auto& other = f.Make<MeshRenderer>("Other");
    other.SetSharedMaterial(shared);
    auto& mine = f.Make<MeshRenderer>("Mine");
    mine.SetSharedMaterial(shared);
    // Mine and Other begin with the same shared material, so a write that went to the shared one
    // would also show up on Other.
    RendererExtensions::SkinSetEmissionColorType(mine, SkinsFixture::ColorTag(2));
    EXPECT_EQ(mine.DrawMaterial().GetColor(Material::EmissionColor), Color(0.5f, 0, 0, 1));
    EXPECT_EQ(other.DrawMaterial().GetColor(Material::EmissionColor), Color::Clear());
}

TEST(SkinSetter, InsideALevelObjectShowsThatLevelsSkinWhateverTheEventCarries) {
    SetterFixture f;
    SceneObject& level = f.world.CreateObject("Level");
    // Level 3 takes the third skin, whose C1 is blue, although the manager's current skin is the
    // red one.
    level.AddComponent<LevelInfo>().SetLevel(3);
    SceneObject& props = f.world.CreateObject("Props", &level);
    // The camera sits two steps below the level object, so the setter must search up through all
    // its parents and not just the nearest.
    auto& inside1 = f.Make<Camera>("A", &props);
    auto& inside2 = f.Make<SpriteRenderer>("B", &level);
    auto& outside = f.Make<SpriteRenderer>("C");
    CameraExtensions::SkinSetBackgroundColorType(inside1, SkinsFixture::ColorTag(1));
    SpriteRendererExtensions::SkinSetColorType(inside2, SkinsFixture::ColorTag(1));
    SpriteRendererExtensions::SkinSetColorType(outside, SkinsFixture::ColorTag(1));
    f.world.Step(1);
    EXPECT_EQ(inside1.ClearColor, Color(0, 0, 1, 1));
    EXPECT_EQ(inside2.SpriteColor, Color(0, 0, 1, 1));
    EXPECT_EQ(outside.SpriteColor, Color(1, 0, 0, 1));
    // The event carries the green skin: the sprite outside follows it, and the one inside stays
    // blue.
    f.manager->ChangeSkin(1);
    EXPECT_EQ(inside2.SpriteColor, Color(0, 0, 1, 1));
    EXPECT_EQ(outside.SpriteColor, Color(0, 1, 0, 1));
}

TEST(SkinSetter, ExtensionsAddASetterAndTheGraphicGroupToggles) {
    SetterFixture f;
    SceneObject& panel = f.world.CreateObject("Panel");
    auto& a = f.Make<UiImage>("A", &panel);
    auto& b = f.Make<UiImage>("B", &panel);
    // The object has no setter yet, so the extension has to add one before it can write the tag.
    GraphicExtensions::SkinSetColorType(a, SkinsFixture::ColorTag(1));
    ASSERT_NE(a.Owner().GetComponent<SkinSetter>(), nullptr);
    EXPECT_EQ(a.GetColor(), Color(1, 0, 0, 1));
    // Given a setter but no tag, so the group has to find its targets by setter and not by what
    // they show.
    b.Owner().AddComponent<SkinSetter>();

    // Kept inactive while the group is added and its two tags are loaded, so they are in place
    // when it is switched on.
    panel.SetActive(false);
    auto& group = panel.AddComponent<SkinSetterGroupGraphic>();
    ContentReader reader("");
    FieldsOf(group).Load(
        nlohmann::json::parse(R"({"SkinColorTypeOne": {"name": "C1"}, "SkinColorTypeTwo": {"name": "C2"}})"),
        reader);
    panel.SetActive(true);
    group.Initialize();
    ASSERT_EQ(group.TargetsSkinSetters().size(), 2u);
    group.Toggle(); // a shows C1, not C2: both take C2
    EXPECT_EQ(a.GetColor(), Color(0.5f, 0, 0, 1));
    EXPECT_EQ(b.GetColor(), Color(0.5f, 0, 0, 1));
    // Now both show C2, so the group turns them back to C1.
    group.Toggle();
    EXPECT_EQ(a.GetColor(), Color(1, 0, 0, 1));
    group.Toggle();
    EXPECT_EQ(b.GetColor(), Color(0.5f, 0, 0, 1));
}

TEST(SkinColorSetterFogBehaviour, SwitchesTheFogOnAndColoursIt) {
    SetterFixture f;
    SceneObject& object = f.world.CreateObject("Fog");
    // Inactive until its tag is set, because switching on is when the setter brings in the fog.
    object.SetActive(false);
    auto& setter = object.AddComponent<SkinColorSetterFogBehaviour>();
    setter.FogCT = SkinsFixture::ColorTag(2);
    object.SetActive(true);
    // The test never adds a Fog itself, so finding one shows that the setter did.
    Fog* fog = object.GetComponent<Fog>();
    ASSERT_NE(fog, nullptr);
    EXPECT_TRUE(fog->Enabled());
    f.manager->ChangeSkin(2);
    EXPECT_EQ(fog->FogColor, Color(0, 0, 0.5f, 1));
    // Without a skin there is no colour to take, so the fog must keep the one it has.
    setter.ChangeSkin(nullptr);
    EXPECT_EQ(fog->FogColor, Color(0, 0, 0.5f, 1));
}
