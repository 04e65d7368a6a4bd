#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/platform/TestWorld.h"
#include "src/skins/Skin.h"
#include "src/skins/SkinsManager.h"
#include "src/skins/SkinsSerializeManager.h"
#include "src/skins/SkinsTagManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using arcade::Skin;
using arcade::SkinsSerializeManager;

// The skins as the game's scene sets them up: the content's registry and a skin of its own, and the
// serializer that reads the saved set back from the store.
struct SkinsWorld {
    engine::TestWorld world;
    std::shared_ptr<arcade::SkinsTagManager> registry;
    std::shared_ptr<Skin> authored;
    arcade::SkinsManager* manager = nullptr;
    SkinsSerializeManager* serializer = nullptr;

    SkinsWorld() {
        engine::Log::SetStderrEnabled(false);
        registry = engine::Assets::Load<arcade::SkinsTagManager>("skins/tags");
        authored = engine::Assets::Load<Skin>("skins/meadow");
        manager = &world.Add<arcade::SkinsManager>("Skins");
        manager->SetSkinsTagManager(registry);
        serializer = &world.Add<SkinsSerializeManager>("Serializer");
    }
};

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

// Any stored text is a skin or one logged error that leaves the skins in use whole. A skin read back is
// brought in line with the registry, as a restart does, blends with an authored one both ways, and
// saves to a text that reads back again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SkinsWorld skins;
    engine::KeyValueStore& store = skins.world.Store();
    // One input is one frame, as in the game: the store keeps a frame's writes until the frame ends, so
    // without this every input's writes pile up until the harness runs out of memory.
    store.EndFrame();
    store.SetString(SkinsSerializeManager::GetSkinKey(0, false),
                    std::string(reinterpret_cast<const char*>(data), size));
    store.SetInt(SkinsSerializeManager::GetSerializedSkinsCountKey(false), 1);
    skins.manager->EditSkins() = {skins.authored};
    if (!skins.serializer->LoadSkins(false)) {
        if (skins.manager->Skins().size() != 1 || skins.manager->Skins()[0] != skins.authored)
            Fail("a bad stored skin changed the skins in use");
        return 0;
    }
    const std::shared_ptr<Skin> stored = skins.manager->Skins().at(0);
    stored->UpdateSkin(*skins.registry);
    Skin::Lerp(*stored, *skins.authored, 0.5f);
    Skin::Lerp(*skins.authored, *stored, 0.25f);
    for (const arcade::SkinTag& tag : skins.registry->GradientSkinTagsContainer().SkinTags())
        stored->GetGradient(tag).Evaluate(0.5f);

    // As SaveCurrentSkins writes it, without its flush to disk.
    skins.serializer->SaveSkin(0, *stored, false);
    if (!skins.serializer->LoadSkins(false))
        Fail("a skin that was read back and saved does not read back");
    return 0;
}
