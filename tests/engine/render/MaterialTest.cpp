/*
 * Checks materials alone and as renderers use them. The first tests cover property ids, shader
 * names and the values that unset properties read as. The fixture then writes a material file and
 * loads it through the asset store, and its tests follow who shares that material: renderers draw
 * the shared asset until material() is called, which gives the caller's renderer an instance of
 * its own.
 */
#include "engine/render/Material.h"

#include "../core/TempContent.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using volleytest::TempContent;

TEST(MaterialTest, PropertyNamesResolveToStableIds) {
    EXPECT_EQ(Material::PropertyToId("_BaseColor"), Material::BaseColor);
    EXPECT_EQ(Material::PropertyToId("_EmissionColor"), Material::EmissionColor);
    EXPECT_EQ(Material::PropertyToId("_TopColor"), Material::TopColor);
    EXPECT_EQ(Material::PropertyToId("_BottomColor"), Material::BottomColor);
    // A name without a constant of its own still gets an id, and asking again has to return the
    // same one.
    const int custom = Material::PropertyToId("_RimColor");
    EXPECT_EQ(Material::PropertyToId("_RimColor"), custom);
    EXPECT_NE(custom, Material::BaseColor);
    EXPECT_EQ(Material::PropertyName(custom), "_RimColor");
    EXPECT_NE(Material::PropertyToId("_basecolor"), Material::BaseColor) << "names match exactly";
}

TEST(MaterialTest, ShaderNamesMatchExactlyAndUnknownOnesAreReportedOnce) {
    LogCapture log;
    EXPECT_EQ(Material("Lit").Shader(), ShaderKind::Lit);
    EXPECT_EQ(Material("Gradient").Shader(), ShaderKind::Gradient);
    EXPECT_EQ(Material("Outline").Shader(), ShaderKind::Outline);
    // The same wrong name is used twice: both materials fall back to Missing, but the log gets one
    // warning for the two.
    EXPECT_EQ(Material("lit").Shader(), ShaderKind::Missing);
    EXPECT_EQ(Material("lit").Shader(), ShaderKind::Missing);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("'lit'"));
}

TEST(MaterialTest, MissingPropertiesReadAsTheShaderDefaults) {
    const Material m("Lit");
    // HasProperty tells whether a colour was set, while reading an unset one gives a default that
    // depends on the property: white for the base, black for emission.
    EXPECT_FALSE(m.HasProperty(Material::BaseColor));
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_EQ(m.GetColor(Material::EmissionColor), Color::Black());
}

class RendererMaterialTest : public ::testing::Test {
protected:
    RendererMaterialTest() {
        // One colour is written as an object and the other as an array, both without alpha, so
        // loading has to accept either form and fill in an alpha of 1.
        content_.Write("materials/red", R"({"type": "Material", "Shader": "Lit", "Transparent": false,
                                            "Colors": {"_BaseColor": {"r": 1, "g": 0, "b": 0}, "_EmissionColor": [0, 0, 0.5]}})");
    }
    // Has to stay declared before world_, whose initialiser asks it for the directory; members are
    // built in the order of their declaration.
    TempContent content_;
    TestWorld world_{TestWorldOptions{content_.Dir()}};
};

TEST_F(RendererMaterialTest, LoadsNamedColoursFromContentAndSavesThemByName) {
    auto red = Assets::Load<Material>("materials/red");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->shaderName(), "Lit");
    EXPECT_EQ(red->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(red->GetColor("_EmissionColor"), Color(0, 0, 0.5f, 1));
    const nlohmann::json saved = ToJson(*red);
    // Both colours come out as objects with named channels, even the one that was read from an
    // array.
    EXPECT_EQ(saved["Colors"]["_BaseColor"]["r"], 1);
    EXPECT_EQ(saved["Colors"]["_EmissionColor"]["b"], 0.5);
}

TEST_F(RendererMaterialTest, AnInstanceIsMadeOnceOnFirstAccessAndNeverTouchesTheSharedMaterial) {
    auto red = Assets::Load<Material>("materials/red");
    MeshRenderer& a = world_.Add<MeshRenderer>("A");
    MeshRenderer& b = world_.Add<MeshRenderer>("B");
    a.SetSharedMaterial(red);
    b.SetSharedMaterial(red);
    EXPECT_EQ(a.sharedMaterial(), red);

    const std::shared_ptr<Material> own = a.material();
    EXPECT_NE(own, red);
    EXPECT_EQ(a.material(), own) << "made once";
    EXPECT_EQ(a.sharedMaterial(), own) << "from then on the renderer's shared material is its instance";
    EXPECT_EQ(own->color(), red->color()) << "the instance starts as a copy";
    own->SetColor(Color(0, 1, 0));
    own->SetColor(Material::EmissionColor, Color(1, 1, 1));
    own->SetShaderName("Unlit");

    EXPECT_EQ(red->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(red->GetColor(Material::EmissionColor), Color(0, 0, 0.5f, 1));
    EXPECT_EQ(red->shaderName(), "Lit");
    EXPECT_EQ(b.sharedMaterial(), red);
    // Compared by address, so b has to draw the asset itself and not an equal copy of it.
    EXPECT_EQ(&b.DrawMaterial(), red.get());
    EXPECT_EQ(&a.DrawMaterial(), own.get());
    EXPECT_EQ(Assets::Load<Material>("materials/red"), red) << "the asset is still the one content loads";

    // Setting a shared material again drops the instance.
    a.SetSharedMaterial(red);
    EXPECT_EQ(a.sharedMaterial(), red);
    // The handle in own still keeps the dropped instance alive, so a new one cannot land at the
    // same address and the comparison is sound.
    EXPECT_NE(a.material(), own);
}

TEST_F(RendererMaterialTest, ARendererWithoutAMaterialGetsAnInstanceOfTheDefault) {
    MeshRenderer& r = world_.Add<MeshRenderer>("R");
    EXPECT_EQ(r.sharedMaterial(), nullptr);
    // No material was assigned, so the instance made here has to start from the default one, and
    // the change must stay in it.
    r.material()->SetColor(Color(0, 0, 1));
    EXPECT_EQ(r.DrawMaterial().color(), Color(0, 0, 1));
    MeshRenderer& other = world_.Add<MeshRenderer>("Other");
    EXPECT_EQ(other.DrawMaterial().color(), Color::White())
        << "the default is not changed through an instance";
}

} // namespace
} // namespace engine
