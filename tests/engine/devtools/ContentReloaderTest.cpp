/*
 * Exercises content reloading end to end: tests change files in a temporary content folder, step a
 * World, and look at what a drawn frame, a fresh clone or an already loaded asset then holds. The
 * fixture writes the folder first, then builds the world, its render device, the scene and the
 * watch, and gathers error messages through a log listener. Edits go through Write in one of two
 * saving styles, since a watcher sees a different series of events for each. Broken, half-written
 * and irrelevant files are covered as well as good edits.
 */
#include "engine/devtools/ContentReloader.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSamples.h"
#include "engine/audio/WavFile.h"
#include "engine/camera/CameraView.h"
#include "engine/core/Assets.h"
#include "engine/core/Instantiate.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives null when no live root has the name. Roots already marked for destruction are passed over,
// so an object on its way out is not mistaken for its replacement.
SceneObject* FindRoot(const World& world, const std::string& name) {
    for (SceneObject* root : world.ActiveScene().RootObjects())
        if (root->Name() == name && !root->IsMarkedForDestruction())
            return root;
    return nullptr;
}

// Keeps the colour of the last mesh drawn.
class ColourDevice final : public NullRenderDevice {
public:
    void DrawMeshInstances(const Mesh&, ShaderKind, bool, std::span<const MeshInstance> instances) override {
        // An empty batch leaves the earlier colour in place. The view scene has a single mesh, the
        // Box, so the last instance carries the colour of materials/tint.
        if (!instances.empty())
            lastColour = Color(instances.back().colorA);
    }
    // Empty until something is drawn, and an empty optional equals no colour, so a frame that
    // draws nothing cannot pass a colour check.
    std::optional<Color> lastColour;
};

// How an editor puts a file on disk.
enum class Save { Rename, Truncate };

constexpr const char* kView = R"({"name": "View", "objects": [
    {"name": "Eye", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
    {"name": "Box", "components": [{"type": "MeshRenderer", "Mesh": "Box", "Material": {"asset": "materials/tint"}}]}]})";

std::string Tint(float r, float g, float b) {
    // Three channels are written and alpha is left out; the tests expect it to read as 1. Tint(1,
    // 0, 0) yields "_BaseColor": [1.000000, 0.000000, 0.000000].
    return R"({"type": "Material", "Shader": "Unlit", "Colors": {"_BaseColor": [)" + std::to_string(r) +
           ", " + std::to_string(g) + ", " + std::to_string(b) + "]}}";
}

std::string Ball(float radius) {
    return R"({"name": "Ball", "components": [{"type": "SphereCollider", "Radius": )" +
           std::to_string(radius) + "}]}";
}

// A content folder of its own, watched, with a World drawing every frame on a device that keeps the colour.
class ContentReloaderTest : public testing::Test {
protected:
    void SetUp() override {
        // The skip returns before anything is built, yet the destructor still runs, so it has to
        // cope with a null world and no listener.
        if (!ContentWatcher::Supported())
            GTEST_SKIP() << "content is not watched on this platform (the browser build)";
        // The process id keeps test processes running side by side apart, and the serial keeps the
        // fixtures within one process apart.
        static std::atomic<int> serial{0};
        dir_ = fs::temp_directory_path() /
               ("reload-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(dir_ / "materials");
        fs::create_directories(dir_ / "prefabs");
        fs::create_directories(dir_ / "scenes");
        // These files are on disk before Watch is called, so they are the starting state and not
        // edits to be reloaded.
        Write("materials/tint.json", Tint(1, 0, 0), Save::Truncate);
        Write("prefabs/ball.json", Ball(0.5f), Save::Truncate);
        // The pair holds the ball only by its path, which lets a test change the ball and see
        // whether the pair follows without its own file being touched.
        Write("prefabs/pair.json", R"({"name": "Pair", "children": [{"prefab": "prefabs/ball"}]})",
              Save::Truncate);
        Write("scenes/view.json", kView, Save::Truncate);
        world_ = std::make_unique<TestWorld>(
            TestWorldOptions{.contentDir = dir_, .frameworkContent = false, .renderFrames = true});
        world_->Input().SetScreenSize({540, 960});
        auto device = std::make_unique<ColourDevice>();
        // The raw pointer is taken before ownership moves to the render system; it is good only
        // while the world lives, as is reloader_ below.
        device_ = device.get();
        world_->Service<RenderSystem>().SetDevice(std::move(device));
        world_->LoadScene("scenes/view");
        reloader_ = &world_->Service<ContentReloader>();
        EXPECT_TRUE(reloader_->Watch(*world_));
        // Only errors are kept, so a test can demand an exact count of them whatever else is
        // logged.
        listener_ = Log::AddListener([this](const LogEntry& e) {
            if (e.level == LogLevel::Error)
                errors_.push_back(e.message);
        });
    }
    ~ContentReloaderTest() override {
        // The callback captures this, so it has to go before the fixture's members do. Zero is
        // taken to mean none was added, as after a skipped SetUp.
        if (listener_)
            Log::RemoveListener(listener_);
        // The world goes before the folder, so nothing in it is still watching or reading while
        // the files are removed.
        world_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Rename: written whole beside the file and moved over it. Truncate: the file itself emptied and
    // written again in two writes.
    void Write(const std::string& file, const std::string& text, Save save) {
        const fs::path target = dir_ / file;
        if (save == Save::Rename) {
            // The .tmp ending is one IsContentFile turns down, so the change that matters is the
            // rename onto the target.
            const fs::path temporary = target.string() + ".tmp";
            // The stream is a temporary that closes at the end of this statement, so the whole
            // text is in the file before it is renamed.
            std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
            fs::rename(temporary, target);
            return;
        }
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        // The flush hands the first half to the system by itself, so the file really does hold
        // incomplete JSON for a moment. The rest is written out when the stream closes on return.
        out << text.substr(0, text.size() / 2) << std::flush;
        out << text.substr(text.size() / 2);
    }

    fs::path dir_;
    std::unique_ptr<TestWorld> world_;
    ColourDevice* device_ = nullptr;
    ContentReloader* reloader_ = nullptr;
    int listener_ = 0;
    std::vector<std::string> errors_;
};

// Each TEST_P of this suite runs once for each way of saving, and the outcome must be the same for
// both.
class SaveStyleTest : public ContentReloaderTest, public testing::WithParamInterface<Save> {};

TEST_P(SaveStyleTest, AChangedMaterialColourShowsOnTheNextFrame) {
    // Draws the starting colour first, so that the later check proves a change and not just a
    // first load.
    world_->Step(1);
    ASSERT_EQ(device_->lastColour, Color(1, 0, 0, 1));
    Write("materials/tint.json", Tint(0, 0, 1), GetParam());
    world_->Step(1);
    EXPECT_EQ(device_->lastColour, Color(0, 0, 1, 1));
    EXPECT_TRUE(errors_.empty());
    // Emptying the file and writing it in two parts can raise several events, but they must add up
    // to one reload.
    EXPECT_EQ(reloader_->Reloads(), 1u);
}

TEST_P(SaveStyleTest, AChangedPrefabIsWhatTheNextCloneIsMadeOfAndWhatNestsItToo) {
    const SceneObject* ball = Assets::LoadPrefab("prefabs/ball");
    const SceneObject* pair = Assets::LoadPrefab("prefabs/pair");
    ASSERT_TRUE(ball && pair);
    // A Ref turns false once its component is destroyed, so it can tell a template updated in
    // place from one thrown away and rebuilt at the same address.
    const Ref<SphereCollider> templateCollider(ball->GetComponent<SphereCollider>());
    SceneObject& before = Instantiate(*ball);

    Write("prefabs/ball.json", Ball(2.f), GetParam());
    world_->Step(1);
    EXPECT_EQ(Assets::LoadPrefab("prefabs/ball"), ball) << "the template keeps its identity";
    ASSERT_TRUE(templateCollider) << "a reference into the template stays good";
    EXPECT_FLOAT_EQ(templateCollider->Radius(), 2.f);
    EXPECT_FLOAT_EQ(Instantiate(*ball).GetComponent<SphereCollider>()->Radius(), 2.f);
    EXPECT_FLOAT_EQ(before.GetComponent<SphereCollider>()->Radius(), 0.5f) << "a clone made before stays";
    // Only prefabs/ball.json was written. The radius of 2 can reach the pair's child only if the
    // reload also rebuilds the prefabs that nest the changed one.
    const SceneObject& nested = Instantiate(*pair);
    ASSERT_EQ(nested.ChildCount(), 1u);
    EXPECT_FLOAT_EQ(nested.Child(0).GetComponent<SphereCollider>()->Radius(), 2.f)
        << "the prefab that nests it was built again";
    EXPECT_TRUE(errors_.empty());
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveStyleTest, testing::Values(Save::Rename, Save::Truncate),
                         [](const testing::TestParamInfo<Save>& info) {
                             // The returned word becomes the end of the test's name, where
                             // GoogleTest accepts no spaces or punctuation.
                             return info.param == Save::Rename ? "Rename" : "Truncate";
                         });

// Where the new file has other children or other components, the new ones move in, and references
// inside the template still point within it.
TEST_F(ContentReloaderTest, APrefabThatChangedShapeClonesItsNewShapeWithReferencesInsideIt) {
    Write("prefabs/rig.json",
          R"({"name": "Rig", "components": [{"type": "CameraView", "Follow": {"ref": "Target"}}],
        "children": [{"name": "Target"}]})",
          Save::Truncate);
    const SceneObject* rig = Assets::LoadPrefab("prefabs/rig");
    const SceneObject* ball = Assets::LoadPrefab("prefabs/ball");
    ASSERT_TRUE(rig && ball);
    world_->Step(1);
    // Post is put ahead of Target, which moves Target from child 0 to child 1. A reference kept by
    // position would now follow Post, so Follow has to be resolved again by name.
    Write("prefabs/rig.json",
          R"({"name": "Rig", "components": [{"type": "CameraView", "Follow": {"ref": "Target"},
        "Priority": 30}], "children": [{"name": "Post", "position": [0, 1, 0]}, {"name": "Target"}]})",
          Save::Rename);
    // The component changes type here, so the old collider must be taken out and not merely given
    // new values.
    Write("prefabs/ball.json", R"({"name": "Ball", "components": [{"type": "BoxCollider"}]})", Save::Rename);
    world_->Step(1);
    // The streamed front() is evaluated only when the assertion fails, which is just when the list
    // has an entry.
    ASSERT_TRUE(errors_.empty()) << errors_.front();

    const SceneObject& clone = Instantiate(*rig);
    ASSERT_EQ(clone.ChildCount(), 2u);
    EXPECT_EQ(clone.Child(0).Name(), "Post");
    const CameraView* view = clone.GetComponent<CameraView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Priority, 30);
    EXPECT_EQ(view->Follow.Get(), &clone.Child(1).GetTransform()) << "the clone follows its own target";
    const SceneObject& box = Instantiate(*ball);
    EXPECT_NE(box.GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(box.GetComponent<SphereCollider>(), nullptr);
}

TEST_F(ContentReloaderTest, ABrokenEditLogsOneErrorNamingFileObjectAndFieldAndTheOldContentStays) {
    const SceneObject* ball = Assets::LoadPrefab("prefabs/ball");
    world_->Step(1);
    // Both files are well-formed JSON with a bad value: text where a number belongs here, and a
    // colour of two channels below. Waiting for more of the file would not mend either.
    Write("prefabs/ball.json",
          R"({"name": "Ball", "components": [{"type": "SphereCollider", "Radius": "big"}]})", Save::Rename);
    Write("materials/tint.json",
          R"({"type": "Material", "Shader": "Unlit", "Colors": {"_BaseColor": [0, 1]}})", Save::Rename);
    world_->Step(120); // well past the time a half-written file is given
    ASSERT_EQ(errors_.size(), 2u) << "one error for each broken file";
    std::vector<std::string> errors = errors_;
    // The order in which the two files are reported is not relied on; sorting puts the material at
    // 0 and the prefab at 1.
    std::sort(errors.begin(), errors.end()); // "... materials/tint ..." before "... prefabs/ball ..."
    for (const char* part : {"prefabs/ball", "object 'Ball'", "field 'Radius'"})
        EXPECT_NE(errors[1].find(part), std::string::npos) << part << " in " << errors[1];
    EXPECT_NE(errors[0].find("materials/tint"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("_BaseColor"), std::string::npos) << errors[0];
    EXPECT_FLOAT_EQ(Instantiate(*ball).GetComponent<SphereCollider>()->Radius(), 0.5f);
    EXPECT_EQ(device_->lastColour, Color(1, 0, 0, 1)) << "the old colour is still drawn";
    // Nothing is left waiting after the errors, so a broken file is not tried again until it is
    // saved again.
    EXPECT_EQ(reloader_->Pending(), 0u);

    // Having failed once must not stop the file from being watched: the next good save goes in,
    // and the error count stays at 2.
    Write("prefabs/ball.json", Ball(3.f), Save::Rename); // mended
    world_->Step(1);
    EXPECT_FLOAT_EQ(Instantiate(*ball).GetComponent<SphereCollider>()->Radius(), 3.f);
    EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(ContentReloaderTest, AFileSeenHalfWrittenIsReadOnceItIsWholeWithoutAnError) {
    world_->Step(1);
    const std::string text = Tint(0, 1, 0);
    std::ofstream out(dir_ / "materials/tint.json", std::ios::binary | std::ios::trunc);
    // The first 20 characters are {"type": "Material", which leaves the object open, so a parser
    // can't take it for a complete file.
    out << text.substr(0, 20) << std::flush; // the editor has not finished
    // Twenty steps stay within the time a partial file is given before it counts as broken; the
    // test of broken edits steps 120 to get past it.
    world_->Step(20);
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(device_->lastColour, Color(1, 0, 0, 1));
    out << text.substr(20);
    // Closing pushes out whatever the stream still buffers, so the next step finds the whole text.
    out.close();
    world_->Step(1);
    EXPECT_EQ(device_->lastColour, Color(0, 1, 0, 1));
    EXPECT_TRUE(errors_.empty());
}

TEST_F(ContentReloaderTest, FilesNothingLoadedAndEditorsTemporaryFilesAreLeftAlone) {
    // This text would log an error if it were parsed, so an empty error list shows that a file
    // nothing has loaded is not even tried.
    Write("prefabs/unused.json", "not even JSON", Save::Truncate);
    Write("materials/.tint.json.swp", "swap", Save::Truncate);
    Write("materials/tint.json~", "backup", Save::Truncate);
    // Long enough for a bad file to be reported: the sound test below gets its error within the
    // same 60 steps.
    world_->Step(60);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(reloader_->Reloads(), 0u);
    EXPECT_FALSE(ContentWatcher::IsContentFile(".tint.json.swp"));
    EXPECT_FALSE(ContentWatcher::IsContentFile("tint.json.tmp"));
    EXPECT_TRUE(ContentWatcher::IsContentFile("tint.json"));
    EXPECT_TRUE(ContentWatcher::IsContentFile("hit.wav"));
    EXPECT_TRUE(ContentWatcher::IsContentFile("hit.ogg"));
}

TEST_F(ContentReloaderTest, AFolderMadeWhileWatchingIsWatchedToo) {
    fs::create_directories(dir_ / "materials/later");
    // Lets the reloader notice the new folder and start watching it before a file is written
    // inside.
    world_->Step(1);
    Write("materials/later/glow.json", Tint(1, 1, 0), Save::Truncate);
    const std::shared_ptr<Material> glow = Assets::Load<Material>("materials/later/glow");
    // Takes in the first write, so the save that follows has to be caught as a change of its own.
    world_->Step(1);
    Write("materials/later/glow.json", Tint(0, 1, 1), Save::Rename);
    world_->Step(1);
    // The pointer was obtained before the save, so the new colour must have been put into the same
    // Material that holders already share.
    EXPECT_EQ(glow->color(), Color(0, 1, 1, 1));
}

// A link to a folder above is a loop: its files were then named by the longest path through the
// link ("loop/loop/.../materials/tint.json"), which nothing loaded had come from.
TEST_F(ContentReloaderTest, ALinkLoopInTheContentFolderIsWatchedOnceUnderItsOwnPath) {
    // The link sits in materials and points back to the content folder, so a walk that followed it
    // would find materials/loop/materials/loop and so on.
    fs::create_directory_symlink(dir_, dir_ / "materials" / "loop");
    // A separate watcher, made once the link exists, so that its first walk over the folders meets
    // the loop. It is polled directly, without stepping the world.
    ContentWatcher watcher({dir_});
    EXPECT_EQ(watcher.WatchedFolders(), 4u); // the folder, materials, prefabs, scenes
    Write("materials/tint.json", Tint(0, 0, 1), Save::Rename);
    std::vector<std::string> files;
    for (const ContentWatcher::Change& change : watcher.Poll())
        files.push_back(change.file);
    // One entry also means that the temporary file of the rename is not reported and the change is
    // not repeated by way of the link.
    EXPECT_EQ(files, std::vector<std::string>{"materials/tint.json"});
}

TEST_F(ContentReloaderTest, ASavedSoundPlaysNextTimeAndABadOneKeepsTheOld) {
    // Makes a mono clip of one repeated value. With a single channel the sample count is the frame
    // count, so 100 and 300 frames tell the two versions apart.
    const auto wav = [](float value, int frames) {
        AudioSamples samples;
        samples.frequency = 22050;
        samples.channels = 1;
        samples.data.assign(static_cast<size_t>(frames), value);
        const std::vector<uint8_t> bytes = WavFile::EncodePcm16(samples);
        return std::string(bytes.begin(), bytes.end());
    };
    fs::create_directories(dir_ / "audio");
    Write("audio/hit.wav", wav(0.5f, 100), Save::Truncate);
    const std::shared_ptr<AudioClip> clip = AudioClip::Load("audio/hit");
    ASSERT_TRUE(clip);
    world_->Step(1);
    Write("audio/hit.wav", wav(0.25f, 300), Save::Rename);
    world_->Step(1);
    // The clip was loaded before the save, so its samples were replaced inside the object that
    // callers hold.
    EXPECT_EQ(clip->Frames(), 300u);
    // Four bytes are only the opening tag of a WAV file, with no format or samples after it. The
    // clip must keep its 300 frames and the failure must be logged once, not on each step.
    Write("audio/hit.wav", "RIFF", Save::Rename);
    world_->Step(60);
    EXPECT_EQ(clip->Frames(), 300u);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("audio/hit.wav"), std::string::npos) << errors_[0];
}

TEST_F(ContentReloaderTest, TheReloadKeyLoadsTheSceneAgainKeepingTheStoreAndABadSceneStaysAsItWas) {
    world_->Store().SetInt("Level", 7);
    SceneObject* box = FindRoot(*world_, "Box");
    ASSERT_TRUE(box);
    // Turns false when the Box is destroyed, which tells a scene loaded again from one left
    // standing, as both have a root of that name.
    const Ref<SceneObject> old(box);
    // Down for one step and up for the next makes a single press; the second step also gives the
    // old scene time to go.
    world_->Input().SetKey(ContentReloader::kReloadSceneKey, true);
    world_->Step(1);
    world_->Input().SetKey(ContentReloader::kReloadSceneKey, false);
    world_->Step(1);
    EXPECT_FALSE(old) << "the old scene was unloaded";
    ASSERT_NE(FindRoot(*world_, "Box"), nullptr);
    // The fallback is 1, so reading 7 proves the stored value outlived the reload.
    EXPECT_EQ(world_->Store().GetInt("Level", 1), 7);

    // The JSON parses, but no component type is called Nope, so the failure comes while the
    // scene's objects are being built.
    Write("scenes/view.json",
          R"({"name": "View", "objects": [{"name": "Box", "components": [{"type": "Nope"}]}]})",
          Save::Rename);
    world_->Step(1);
    // Taken after the step that follows the save and before the explicit reload, so it points at
    // the Box that must survive the failure.
    const Ref<SceneObject> kept(FindRoot(*world_, "Box"));
    EXPECT_FALSE(reloader_->ReloadScene(*world_));
    // Destruction may wait for a later step, so the reference is checked only after one has run.
    world_->Step(1);
    EXPECT_TRUE(kept);
    // A single error accounts for the whole sequence, both the step after the save and the failed
    // reload.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("scenes/view"), std::string::npos) << errors_[0];
}

} // namespace
} // namespace engine
