#pragma once

#include "engine/core/Assets.h"
#include "engine/platform/TestWorld.h"
#include "src/skins/Skin.h"
#include "src/skins/SkinsManager.h"
#include "src/skins/SkinsTagManager.h"

#include <memory>
#include <string>
#include <vector>

namespace volleytest {

using arcade::Skin;
using arcade::SkinTag;
using Type = SkinTag::SkinTagType;

// A registry with `colors` colour tags and `gradients` gradient tags after the reserved position 0
// ("None"), named "C1", "C2", ... and "G1", ...; and a skins manager that knows it.
struct SkinsFixture {
    engine::TestWorld world;
    std::shared_ptr<arcade::SkinsTagManager> registry = engine::Assets::Create<arcade::SkinsTagManager>();
    arcade::SkinsManager* manager = nullptr;

    explicit SkinsFixture(int colors = 3, int gradients = 1, int sprites = 1) {
        registry->EditColorSkinTagsContainer().Add(SkinTag("None", Type::Color), true);
        for (int i = 1; i <= colors; ++i)
            registry->EditColorSkinTagsContainer().Add(ColorTag(i), true);
        registry->EditGradientSkinTagsContainer().Add(SkinTag("None", Type::Gradient), true);
        for (int i = 1; i <= gradients; ++i)
            registry->EditGradientSkinTagsContainer().Add(GradientTag(i), true);
        registry->EditSpriteSkinTagsContainer().Add(SkinTag("None", Type::Sprite), true);
        for (int i = 1; i <= sprites; ++i)
            registry->EditSpriteSkinTagsContainer().Add(SkinTag(Numbered("S", i), Type::Sprite), true);
        manager = &world.Add<arcade::SkinsManager>("Skins");
        manager->SetSkinsTagManager(registry);
    }

    static SkinTag ColorTag(int i) { return SkinTag(Numbered("C", i), Type::Color); }
    static SkinTag GradientTag(int i) { return SkinTag(Numbered("G", i), Type::Gradient); }
    // Appended rather than added: GCC 12 warns falsely about "literal" + std::to_string inlined.
    static std::string Numbered(std::string prefix, int i) { return prefix.append(std::to_string(i)); }

    // A skin from the registry whose colour i is `colors[i - 1]`.
    std::shared_ptr<Skin> MakeSkin(const std::vector<engine::Color>& colors) const {
        auto skin = engine::Assets::Create<Skin>();
        for (size_t i = 0; i < colors.size(); ++i)
            skin->SetColor(ColorTag(static_cast<int>(i) + 1), colors[i]);
        return skin;
    }
};

} // namespace volleytest
