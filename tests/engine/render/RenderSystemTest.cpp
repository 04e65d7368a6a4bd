/*
 * Checks what the render system hands to a device and what it counts. The fixture installs a
 * recording device in the world's render system, and RenderFrame empties most of its records,
 * renders once and leaves the draws for the test to inspect. The tests cover batching, camera
 * order, filtering, material colours, debug lines, blended geometry and statistics. The last one
 * calls the advance step directly, to check the order of renderers that are switched on and off
 * during it.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// Records what the render system asks a device to draw.
class RecordingDevice final : public NullRenderDevice {
public:
    // Holds its own copy of the instances: the device receives a span, which owns nothing and may
    // not be read once the call is over.
    struct MeshDraw {
        ShaderKind shader;
        bool transparent;
        std::vector<MeshInstance> instances;
    };
    // Called once per camera in these tests, so the list of colours also shows the order in which
    // cameras drew.
    void Clear(const std::optional<Color>& color, bool depth) override { clears.push_back(color); }
    void DrawMeshInstances(const Mesh& mesh, ShaderKind shader, bool transparent,
                           std::span<const MeshInstance> instances) override {
        meshDraws.push_back({shader, transparent, {instances.begin(), instances.end()}});
    }
    void DrawLines(std::span<const DynamicVertex> vertices) override {
        // Counts calls, even those with no vertices, which is what lets a test tell an empty call
        // that arrived from one that did not.
        ++lineDraws;
        lineVertices += vertices.size();
    }
    std::vector<std::optional<Color>> clears;
    std::vector<MeshDraw> meshDraws;
    int lineDraws = 0;
    size_t lineVertices = 0;
};

class RenderSystemTest : public ::testing::Test {
protected:
    RenderSystemTest() {
        auto device = std::make_unique<RecordingDevice>();
        // The plain pointer is taken before ownership moves to the render system, and is valid
        // only while that device stays installed.
        device_ = device.get();
        render_.SetDevice(std::move(device));
    }
    void RenderFrame() {
        // Starts the records afresh, so a test sees one frame's draws. The count of line calls and
        // the device's statistics are not reset here and add up over frames.
        device_->meshDraws.clear();
        device_->clears.clear();
        device_->lineVertices = 0;
        render_.Render(world_);
    }
    TestWorld world_;
    // Initialised from world_, so it has to stay declared after it.
    RenderSystem& render_ = world_.Service<RenderSystem>();
    RecordingDevice* device_ = nullptr;
};

TEST_F(RenderSystemTest, SameMeshAndShaderGoInOneInstancedDrawAndCamerasDrawInDepthOrder) {
    for (int i = 0; i < 5; ++i)
        world_.Add<MeshRenderer>("Box").GetTransform().SetPosition({static_cast<float>(i), 0, 5});
    world_.Add<MeshRenderer>("Ball").Primitive = PrimitiveType::Sphere;
    // The camera that draws last is created first, so the order seen below can only come from
    // Depth.
    Camera& late = world_.Add<Camera>("Late");
    late.Depth = 2.f;
    late.ClearColor = Color(0, 0, 1);
    Camera& early = world_.Add<Camera>("Early");
    early.Depth = -1.f;
    early.ClearColor = Color(1, 0, 0);
    RenderFrame();
    ASSERT_EQ(device_->clears.size(), 2u);
    EXPECT_EQ(device_->clears[0], Color(1, 0, 0)) << "the lower depth draws first";
    EXPECT_EQ(device_->clears[1], Color(0, 0, 1));
    // Two cameras times two meshes make four draws; the first two belong to the early camera.
    ASSERT_EQ(device_->meshDraws.size(), 4u) << "boxes in one draw and the ball in another, per camera";
    EXPECT_EQ(device_->meshDraws[0].instances.size(), 5u);
    EXPECT_EQ(device_->meshDraws[1].instances.size(), 1u);
}

TEST_F(RenderSystemTest, CullingMaskDisabledAndInvisibleRenderersAreLeftOut) {
    // Bit 0 lets in layer 0 alone, so the renderer moved to layer 4 is filtered out.
    world_.Add<Camera>("Camera").CullingMask = 1 << 0;
    world_.Add<MeshRenderer>("Default");
    MeshRenderer& water = world_.Add<MeshRenderer>("Water");
    water.Owner().SetLayer(4);
    MeshRenderer& disabled = world_.Add<MeshRenderer>("Disabled");
    disabled.SetEnabled(false);
    MeshRenderer& inactive = world_.Add<MeshRenderer>("Inactive");
    inactive.Owner().SetActive(false);
    world_.Add<MeshRenderer>("Hidden").Visible = false;
    RenderFrame();
    ASSERT_EQ(device_->meshDraws.size(), 1u);
    EXPECT_EQ(device_->meshDraws[0].instances.size(), 1u);

    water.Owner().SetLayer(0);
    disabled.SetEnabled(true);
    RenderFrame();
    // Default, Water and Disabled are now drawn; Inactive and Hidden are still left out.
    EXPECT_EQ(device_->meshDraws[0].instances.size(), 3u);
    world_.Destroy(&water.Owner());
    // Destruction takes effect in the step, so it has to run before the next frame is rendered.
    world_.Step(1);
    RenderFrame();
    EXPECT_EQ(device_->meshDraws[0].instances.size(), 2u) << "a destroyed renderer leaves the list";
}

TEST_F(RenderSystemTest, InstancesCarryTheMaterialColoursTheirShaderReads) {
    world_.Add<Camera>("Camera");
    MeshRenderer& lit = world_.Add<MeshRenderer>("Lit");
    // material() gives each renderer its own instance, so the colours set here do not reach the
    // other one.
    lit.material()->SetColor(Color(0.2f, 0.4f, 0.6f));
    lit.material()->SetColor(Material::EmissionColor, Color(0.1f, 0, 0));
    MeshRenderer& sky = world_.Add<MeshRenderer>("Sky");
    sky.material()->SetShaderName(Material::kGradient);
    sky.material()->SetColor(Material::BottomColor, Color(1, 1, 1));
    sky.material()->SetColor(Material::TopColor, Color(0, 0, 1));
    sky.GetTransform().SetPosition({1, 2, 3});
    RenderFrame();
    ASSERT_EQ(device_->meshDraws.size(), 2u);
    // The order of draws with different shaders is not part of what is tested, so each is picked
    // out by its shader.
    const auto& litDraw =
        device_->meshDraws[0].shader == ShaderKind::Lit ? device_->meshDraws[0] : device_->meshDraws[1];
    const auto& skyDraw =
        device_->meshDraws[0].shader == ShaderKind::Lit ? device_->meshDraws[1] : device_->meshDraws[0];
    EXPECT_EQ(litDraw.instances[0].colorA, glm::vec4(0.2f, 0.4f, 0.6f, 1));
    // The two colour slots change meaning with the shader: Lit puts base and emission in them,
    // Gradient bottom and top.
    EXPECT_EQ(litDraw.instances[0].colorB, glm::vec4(0.1f, 0, 0, 1));
    EXPECT_EQ(skyDraw.shader, ShaderKind::Gradient);
    EXPECT_EQ(skyDraw.instances[0].colorA, glm::vec4(1, 1, 1, 1)) << "bottom";
    EXPECT_EQ(skyDraw.instances[0].colorB, glm::vec4(0, 0, 1, 1)) << "top";
    // The fourth column of a glm transform holds the translation, so this is the position set
    // above.
    EXPECT_EQ(glm::vec3(skyDraw.instances[0].model[3]), glm::vec3(1, 2, 3));
}

TEST_F(RenderSystemTest, DebugLinesLastTheirDurationInScaledTime) {
    world_.Add<Camera>("Camera");
    DebugDraw::Line({0, 0, 0}, {1, 0, 0}, Color(1, 0, 0), 0.f);
    DebugDraw::Line({0, 0, 0}, {0, 1, 0}, Color(0, 1, 0), 0.5f);
    RenderFrame();
    // Two lines with two ends each; both are still alive, since no step has passed.
    EXPECT_EQ(device_->lineVertices, 4u);
    world_.Step(1);
    EXPECT_EQ(render_.DebugLineCount(), 1u) << "a line of no duration lasts one frame";
    world_.Step(28); // 29/60 s
    EXPECT_EQ(render_.DebugLineCount(), 1u);
    // 31 frames in all are about 0.517 s, past the half second that the green line lasts.
    world_.Step(2);
    EXPECT_EQ(render_.DebugLineCount(), 0u);
}

// The recording device counts nothing itself: whatever the statistics show, the render system counted.
TEST_F(RenderSystemTest, EveryDeviceIsCountedAndAnEmptyDrawIsNoDrawCall) {
    world_.Add<Camera>("Camera");
    world_.Add<MeshRenderer>("Box");
    world_.Add<MeshRenderer>("Box").GetTransform().SetPosition({2, 0, 5});
    RenderFrame();
    const RenderStats& stats = render_.Device().Stats();
    EXPECT_EQ(stats.frames, 1);
    EXPECT_EQ(stats.passes, 1);
    // Both boxes share mesh and shader, so they make one draw call with two instances.
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.meshInstances, 2);

    // Clears the counts left by the rendered frame, so the zero below speaks for the two empty
    // calls alone.
    render_.Device().ResetStats();
    render_.Device().DrawLines({});
    render_.Device().DrawUi(glm::mat4(1.f), false, {}, GlyphAtlasPixels{}, std::nullopt);
    EXPECT_EQ(render_.Device().Stats().drawCalls, 0);
    // The empty call is passed on but not counted; the frame rendered before it sent no lines, so
    // this is the one call.
    EXPECT_EQ(device_->lineDraws, 1) << "the device still sees the call";

    const DynamicVertex line[2];
    render_.Device().DrawLines(line);
    EXPECT_EQ(render_.Device().Stats().drawCalls, 1);
    EXPECT_EQ(render_.Device().Stats().dynamicVertices, 2);

    render_.SetDevice(std::make_unique<RecordingDevice>());
    EXPECT_EQ(render_.Device().Stats().drawCalls, 0) << "a new device counts from zero";
    // The device it pointed to has just been replaced, so the pointer must not be used any more.
    device_ = nullptr;
}

TEST_F(RenderSystemTest, HeadlessFramesNeverReachTheDevice) {
    world_.Add<Camera>("Camera");
    world_.Add<MeshRenderer>("Box");
    world_.Step(3);
    // Stepping the world runs its frames without drawing; the count rises only after the explicit
    // Render call below.
    EXPECT_EQ(render_.Device().Stats().frames, 0);
    RenderFrame();
    EXPECT_EQ(render_.Device().Stats().frames, 1);
}

TEST_F(RenderSystemTest, SpritesAndShadowsAreBlendedDynamicGeometry) {
    world_.Add<Camera>("Camera");
    MeshRenderer& box = world_.Add<MeshRenderer>("Box");
    // Asks for a shadow explicitly; it adds a quad to the dynamic vertices, while the box itself
    // goes through the mesh draws and is not counted there.
    box.CastShadows = true;
    world_.Add<Light>("Sun"); // blob shadows lie on its shadow plane
    box.GetTransform().SetPosition({0, 0.5f, 0});
    world_.Add<SpriteRenderer>("Sprite");
    RenderFrame();
    // The shadow's quad and the sprite's quad, six vertices each.
    EXPECT_EQ(render_.Device().Stats().dynamicVertices, 12);
}

// A renderer that only says when it is advanced, and may switch others off or on as it is.
class AdvanceRecorder final : public Renderer {
public:
    void Collect(RenderQueue&, const RenderView&) override {}
    // Asks to be advanced although it draws nothing, so the order can be read from the log alone.
    bool NeedsAdvance() const override { return true; }
    void Advance(float, bool) override {
        // Logged before any switching, so a renderer that switches itself off still shows up in
        // the current pass.
        log->push_back(Owner().Name());
        // Off comes before on, so pointing both at one renderer takes it out of the list and puts
        // it back at the end.
        if (switchOff)
            switchOff->SetEnabled(false);
        if (switchOn)
            switchOn->SetEnabled(true);
        // Forgets both targets, so a switch set by the test happens in one pass and is not
        // repeated in the next.
        switchOff = switchOn = nullptr;
    }
    std::vector<std::string>* log = nullptr;
    Component* switchOff = nullptr;
    Component* switchOn = nullptr;
};

TEST_F(RenderSystemTest, RenderersAdvanceInTheirOrderWhateverIsSwitchedOffOrOnMeanwhile) {
    std::vector<std::string> log;
    std::vector<AdvanceRecorder*> r;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        // Indices follow the names: r[0] is A and r[4] is E.
        r.push_back(&world_.Add<AdvanceRecorder>(name));
        r.back()->log = &log;
    }
    r[4]->SetEnabled(false);
    // Calls the render system's step directly, so one call is one pass, and returns a copy of the
    // log that the next call's clearing cannot touch.
    const auto advance = [&] {
        log.clear();
        render_.OnAdvance(world_, 1.f / 60.f, 1.f / 60.f);
        return log;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(advance(), (Names{"A", "B", "C", "D"}));
    // Between frames: one from the middle leaves and comes back at the end.
    r[1]->SetEnabled(false);
    EXPECT_EQ(advance(), (Names{"A", "C", "D"}));
    r[1]->SetEnabled(true);
    EXPECT_EQ(advance(), (Names{"A", "C", "D", "B"}));
    // While advancing: one switched off further on is not advanced, one switched on waits a frame.
    r[0]->switchOff = r[3];
    r[2]->switchOn = r[4];
    // A switches D off before its turn, so D is missing at once; C switches E on, but E joins only
    // in the next pass.
    EXPECT_EQ(advance(), (Names{"A", "C", "B"}));
    EXPECT_EQ(advance(), (Names{"A", "C", "B", "E"}));
    // One that switches itself off and on again in its own advance moves to the end.
    r[0]->switchOff = r[0];
    r[0]->switchOn = r[0];
    // A has already had its turn when it leaves and rejoins, so it is not advanced twice, and
    // nobody behind it is skipped; the next pass shows it last.
    EXPECT_EQ(advance(), (Names{"A", "C", "B", "E"}));
    EXPECT_EQ(advance(), (Names{"C", "B", "E", "A"}));
}

} // namespace
} // namespace engine
