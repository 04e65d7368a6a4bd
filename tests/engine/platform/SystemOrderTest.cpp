// Every engine system takes its fixed place in the frame, however the game happened to make them.
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraRigSystem.h"
#include "engine/core/PointerBlockers.h"
#include "engine/devtools/DebugViews.h"
#include "engine/devtools/DevToolsSystem.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// One engine system with its type hidden, so that systems of different types can be sorted,
// reversed and shuffled in one vector. `order` is the type's own kFrameOrder, and `make` asks a
// world for the system.
struct Maker {
    std::string name;
    int order;
    std::function<const WorldSystem&(World&)> make;
};

// The lambda captures nothing; the type T alone decides which service it asks for.
template <class T> Maker MakerOf(const char* name) {
    return {name, T::kFrameOrder, [](World& w) -> const WorldSystem& { return w.Service<T>(); }};
}

// Listed in frame order already, so reversing the list gives exactly the opposite order of making.
// A system added here also needs its name in the test's expected list.
std::vector<Maker> EngineSystems() {
    return {MakerOf<PhysicsWorld>("physics"),          MakerOf<PointerBlockers>("pointer blockers"),
            MakerOf<EventSystem>("event system"),      MakerOf<AnimatorSystem>("animators"),
            MakerOf<AnimationPlayerSystem>("players"), MakerOf<TweenSystem>("tweens"),
            MakerOf<RenderSystem>("rendering"),        MakerOf<AudioSystem>("audio"),
            MakerOf<CameraRigSystem>("camera rig"),    MakerOf<CanvasSystem>("canvases"),
            MakerOf<DebugViews>("debug views"),        MakerOf<DevToolsSystem>("dev tools"),
            MakerOf<HapticsSystem>("haptics")};
}

// The systems' names in the order the World runs them.
std::vector<std::string> FrameOrderAfterMaking(const std::vector<Maker>& makers) {
    // A new world for each call, so no system made for an earlier order is still there.
    TestWorld world;
    std::vector<std::pair<const WorldSystem*, std::string>> made;
    for (const Maker& m : makers)
        made.emplace_back(&m.make(world), m.name);
    std::vector<std::string> names;
    // Systems are recognised by address, since the world's list holds no names. One that none of
    // the makers returned gets a placeholder, so it fails the comparison instead of passing
    // unnoticed.
    for (const WorldSystem* system : world.Systems()) {
        const auto found =
            std::find_if(made.begin(), made.end(), [&](const auto& p) { return p.first == system; });
        names.push_back(found == made.end() ? std::string("(made by another)") : found->second);
    }
    return names;
}

TEST(SystemOrder, TwoWorldsMakingTheirSystemsInDifferentOrdersRunThemInTheSameOrder) {
    std::vector<Maker> makers = EngineSystems();
    std::vector<std::string> documented;
    std::vector<Maker> byPlace = makers;
    // std::sort does not keep equal elements in place, so this relies on no two systems sharing a
    // kFrameOrder.
    std::sort(byPlace.begin(), byPlace.end(),
              [](const Maker& a, const Maker& b) { return a.order < b.order; });
    for (const Maker& m : byPlace)
        documented.push_back(m.name);
    EXPECT_EQ(documented,
              (std::vector<std::string>{"physics", "pointer blockers", "event system", "animators", "players",
                                        "tweens", "rendering", "audio", "camera rig", "canvases",
                                        "debug views", "dev tools", "haptics"}));

    // First in frame order, then reversed, then in three shuffles, each starting from the one
    // before. The fixed seed of 29 gives the same shuffles on each run with the same standard
    // library.
    EXPECT_EQ(FrameOrderAfterMaking(makers), documented);
    std::reverse(makers.begin(), makers.end());
    EXPECT_EQ(FrameOrderAfterMaking(makers), documented);
    std::mt19937 shuffle(29);
    for (int i = 0; i < 3; ++i) {
        std::shuffle(makers.begin(), makers.end(), shuffle);
        EXPECT_EQ(FrameOrderAfterMaking(makers), documented);
    }
}

} // namespace
