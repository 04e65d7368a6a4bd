/*
 * Tests the audio manager on a small scene written to a temporary content directory, with a null
 * device that records plays. Each test builds a world, loads the scene, calls the manager, steps
 * frames of 1/60 s and compares the recorded plays, mute flags or stored keys with what it
 * expects. The clips are short constant signals, because only their names, lengths and gains are
 * checked. Waits are given in frames, so a changed interval or clip length means recalculating the
 * step counts and the traces beside them.
 */
#include "src/feedback/AudioManager.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Fields.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/TempContent.h"
#include "engine/core/Time.h"
#include "engine/platform/TestWorld.h"
#include "src/feedback/AudioPack.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace arcade;
using AudioType = AudioManager::AudioType;
using Lines = std::vector<std::string>;

namespace {

// What a scene hands a pack asset to: the manager itself takes packs only as call arguments.
class PlaylistHolder : public Component {
public:
    // Read directly by AudioScene::Load, which is how the tests get the same pack object that the
    // scene loaded.
    std::shared_ptr<AudioPack> Playlist;
    void Reflect(Fields& f) override { f("Playlist", Playlist); }
};
// The scene JSON refers to this component by the string "PlaylistHolder", so renaming the class
// means changing that string too.
ENGINE_COMPONENT(PlaylistHolder);

constexpr int kFrequency = 1000; // small files; the clip lengths are all that matters here

// The path has no extension: ".wav" is added here, while the scene and the playlist refer to the
// clip as "audio/first".
void WriteWav(const volleytest::TempContent& content, const std::string& path, float seconds) {
    AudioSamples samples;
    samples.frequency = kFrequency;
    samples.channels = 1;
    // Rounding keeps a product just under a whole number from losing a sample; 0.25 s gives
    // exactly 250 samples.
    samples.data.assign(static_cast<size_t>(std::lround(seconds * kFrequency)), 0.25f);
    const std::vector<uint8_t> bytes = WavFile::EncodePcm16(samples);
    // The string is built from a pair of iterators, so zero bytes in the encoded file are kept and
    // do not end it early.
    volleytest::TempContent::WriteFile(content.Dir() / (path + ".wav"),
                                       std::string(bytes.begin(), bytes.end()));
}

// The game's arrangement: a music and an SFX source at different volumes, the manager pointing at
// both, and a three-clip playlist of 0.5 s, 1 s and 0.25 s.
void WriteAudioContent(const volleytest::TempContent& content, float allInterval, float oneInterval) {
    // The three lengths differ so that every wait in the playlist tests differs as well: 1.5 s, 2
    // s and 1.25 s once the extra second is added.
    WriteWav(content, "audio/first", 0.5f);
    WriteWav(content, "audio/second", 1.f);
    WriteWav(content, "audio/third", 0.25f);
    content.Write("audio/playlist", R"({"type": "AudioPack",
        "AudioClips": [{"asset": "audio/first"}, {"asset": "audio/second"}, {"asset": "audio/third"}]})");
    nlohmann::json scene = nlohmann::json::parse(R"({"name": "Audio", "objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "Volume": 0.8}]},
        {"name": "SFX", "components": [{"type": "AudioSource", "Volume": 0.5}]},
        {"name": "Managers", "components": [{"type": "AudioManager",
            "MusicAudioSource": {"ref": "Music#AudioSource"}, "SfxAudioSource": {"ref": "SFX#AudioSource"}}]},
        {"name": "Jukebox", "components": [{"type": "PlaylistHolder", "Playlist": {"asset": "audio/playlist"}}]}
    ]})");
    // Index 2 is the "Managers" object, so an object added ahead of it in the JSON above would
    // send the intervals to the wrong component.
    nlohmann::json& manager = scene["objects"][2]["components"][0];
    manager["AllAudioMinTimeBetweenPlayback"] = allInterval;
    manager["OneAudioMinTimeBetweenPlayback"] = oneInterval;
    content.Write("scenes/audio", scene.dump());
}

// Makes a clip in memory, with no content file behind it. The name is what the recorded plays
// show, so Clip("a") on the SFX source reads as "a@SFX". Tests of the per-clip interval keep one
// pointer and pass it again rather than calling this twice.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds = 0.1f) {
    AudioSamples samples;
    samples.frequency = kFrequency;
    samples.channels = 1;
    samples.data.assign(static_cast<size_t>(std::lround(seconds * kFrequency)), 0.25f);
    return AudioClip::FromSamples(name, std::move(samples));
}

// The manager, its sources and the device of a loaded audio scene.
struct AudioScene {
    // These raw pointers are borrowed from the loaded world, so an AudioScene must not be used
    // after its world is gone.
    AudioManager* manager = nullptr;
    AudioSource* music = nullptr;
    AudioSource* sfx = nullptr;
    std::shared_ptr<AudioPack> playlist;
    NullAudioDevice* device = nullptr;

    static AudioScene Load(World& world) {
        world.LoadScene("scenes/audio");
        AudioScene s;
        s.manager = world.FindFirst<AudioManager>();
        // An exception is used because GoogleTest's ASSERT macros work only in functions returning
        // void, and this one returns the scene.
        if (!s.manager)
            throw std::runtime_error("the scene has no AudioManager");
        s.music = s.manager->MusicAudioSource().Get();
        s.sfx = s.manager->SFXAudioSource().Get();
        s.playlist = world.FindFirst<PlaylistHolder>()->Playlist;
        s.device = world.Service<AudioSystem>().DeviceAs<NullAudioDevice>();
        return s;
    }

    // "clip@source" for every play so far.
    Lines Played() const {
        Lines lines;
        for (const AudioDeviceEvent& e : device->Played())
            lines.push_back(e.clip + "@" + e.source);
        return lines;
    }
    // Real seconds of each play after the first one.
    std::vector<double> PlayTimesAfterFirst() const {
        // The first play is included as 0, so there is one entry per play and index 1 is the
        // second play. With no plays the loop body never runs, so front() is not called on an
        // empty vector.
        std::vector<double> times;
        const std::vector<AudioDeviceEvent> played = device->Played();
        for (const AudioDeviceEvent& e : played)
            times.push_back(e.time - played.front().time);
        return times;
    }
};

// A test world on content of its own; the store can be prepared before the scene loads.
struct AudioWorld {
    // The order of these members matters: the world's initialiser reads content.Dir(), and
    // destruction in reverse order ends the world before its content directory object.
    volleytest::TempContent content;
    TestWorld world{TestWorldOptions{content.Dir()}};
    AudioScene scene;

    // Must be called before Manager() or the scene's pointers are used, since they are null until
    // then. Intervals left at 0 hold nothing back, which suits tests that are not about
    // throttling.
    AudioWorld& Load(float allInterval = 0.f, float oneInterval = 0.f) {
        WriteAudioContent(content, allInterval, oneInterval);
        scene = AudioScene::Load(world);
        return *this;
    }
    AudioManager& Manager() const { return *scene.manager; }
    // Frames of 1/60 s: 3 frames are 0.05 s.
    void Step(int frames) { world.Step(frames); }
};

TEST(AudioManagerStart, TheStoredSwitchesAreReappliedAndBothKeysAreRewritten) {
    struct Case {
        std::optional<int> music, sfx; // stored before the start; nullopt: no key
        bool musicMuted, sfxMuted;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, false}, // first start: written as 0, 0
        {1, std::nullopt, true, false},
        {0, 1, false, true},
        {2, -1, false, false}, // only 1 means muted, and the key is normalised to 0
    };
    // Each row gets a fresh world, so keys stored by one row cannot reach the next. In the trace
    // -99 stands for a key that was not set.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music.value_or(-99)) + " / " + std::to_string(c.sfx.value_or(-99)));
        AudioWorld w;
        if (c.music)
            w.world.Store().SetInt("MusicMuted", *c.music);
        if (c.sfx)
            w.world.Store().SetInt("SFXMuted", *c.sfx);
        w.Load();
        EXPECT_EQ(w.Manager().MusicMuted(), c.musicMuted);
        EXPECT_EQ(w.Manager().SFXMuted(), c.sfxMuted);
        EXPECT_EQ(w.scene.music->Mute(), c.musicMuted);
        EXPECT_EQ(w.scene.sfx->Mute(), c.sfxMuted);
        // Checking for the key first shows that a 0 read below was really stored and is not a
        // default for a missing key.
        ASSERT_TRUE(w.world.Store().HasKey("MusicMuted"));
        ASSERT_TRUE(w.world.Store().HasKey("SFXMuted"));
        EXPECT_EQ(w.world.Store().GetInt("MusicMuted"), c.musicMuted ? 1 : 0);
        EXPECT_EQ(w.world.Store().GetInt("SFXMuted"), c.sfxMuted ? 1 : 0);
    }
}

TEST(AudioManagerStart, TheSwitchesSurviveARestart) {
    volleytest::TempContent content;
    WriteAudioContent(content, 0.f, 0.f);
    // Each call is one session of the game: a new World over the same data and content
    // directories, destroyed when the lambda returns. Only what was stored on disk can carry over
    // to the next call.
    const auto run = [&](const std::function<void(AudioScene&)>& play) {
        WorldOptions options;
        options.dataDir = content.Outside() / "data";
        options.contentDir = content.Dir();
        World world(std::move(options));
        AudioScene scene = AudioScene::Load(world);
        play(scene);
        world.Step(1);
    };

    // The three sessions build on each other: the first mutes SFX, the second finds that and swaps
    // the two switches, and the third finds them swapped.
    run([](AudioScene& s) { s.manager->Mute(AudioType::SFX); });
    run([](AudioScene& s) {
        EXPECT_TRUE(s.sfx->Mute()) << "the SFX source starts muted";
        EXPECT_TRUE(s.manager->SFXMuted());
        EXPECT_FALSE(s.music->Mute());
        s.manager->UnMute(AudioType::SFX);
        s.manager->ToggleMute(AudioType::Music);
    });
    run([](AudioScene& s) {
        EXPECT_FALSE(s.sfx->Mute()) << "unmuting is stored too";
        EXPECT_TRUE(s.music->Mute());
        EXPECT_TRUE(s.manager->MusicMuted());
    });
}

// Every form a button or game code uses, through the operations the UI binds by name.
TEST(AudioManagerMute, EachChannelHasItsOwnSwitchAndOtherTypesChangeNothing) {
    AudioWorld w;
    w.Load();
    const TypeInfo& type = TypeRegistry::Of<AudioManager>();
    struct Step {
        const char* operation;
        Value arg;
        bool musicMuted, sfxMuted;
    };
    // The rows share one manager, so each expectation is the state after all rows so far. The
    // arguments 2, -1 and 7 match no channel and must repeat the flags of the row before; for
    // example, ToggleMute with 2 leaves music on and SFX muted.
    const Step steps[] = {
        {"MuteSFX", {}, false, true},
        {"MuteMusic", {}, true, true},
        {"UnMuteSFX", {}, true, false},
        {"ToggleMute", static_cast<int>(AudioType::SFX), true, true},
        {"ToggleMute", static_cast<int>(AudioType::Music), false, true},
        {"ToggleMute", 2, false, true},
        {"Mute", -1, false, true},
        {"UnMute", 7, false, true},
        {"UnMute", static_cast<int>(AudioType::SFX), false, false},
        {"Mute", static_cast<int>(AudioType::Music), true, false},
        {"UnMuteMusic", {}, false, false},
        {"UnMuteMusic", {}, false, false}, // already off: stays off
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.operation) + " " +
                     (std::holds_alternative<int>(s.arg) ? std::to_string(std::get<int>(s.arg)) : ""));
        const Operation* op = type.FindOperation(s.operation);
        ASSERT_NE(op, nullptr);
        (*op)(w.Manager(), s.arg);
        EXPECT_EQ(w.Manager().MusicMuted(), s.musicMuted);
        EXPECT_EQ(w.Manager().SFXMuted(), s.sfxMuted);
        EXPECT_EQ(w.scene.music->Mute(), s.musicMuted);
        EXPECT_EQ(w.scene.sfx->Mute(), s.sfxMuted);
        // The default of -1 matches neither expected value, so a missing key fails the check
        // instead of passing as unmuted.
        EXPECT_EQ(w.world.Store().GetInt("MusicMuted", -1), s.musicMuted ? 1 : 0);
        EXPECT_EQ(w.world.Store().GetInt("SFXMuted", -1), s.sfxMuted ? 1 : 0);
    }
}

TEST(AudioManagerThrottle, AnyTwoOneShotsAreKeptApartInRealTimeEvenInSlowMotion) {
    // At scale 0.2 the first seven frames are 0.117 s of real time but only 0.023 s of game time,
    // so an interval measured in game time would refuse the play that is expected here.
    for (float scale : {1.f, 0.2f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        AudioWorld w;
        w.Load(0.1f, 0.f);
        Time::SetTimeScale(scale);
        const auto a = Clip("a"), b = Clip("b");

        w.Manager().PlayOneShotSFX(a);
        w.Step(3);
        w.Manager().PlayOneShotSFX(b);
        EXPECT_EQ(w.scene.Played(), Lines{}) << "the interval counts from the start of the game";

        w.Step(4); // 0.117 s
        w.Manager().PlayOneShotSFX(a);
        w.Step(3); // 0.05 s later
        w.Manager().PlayOneShotMusic(b);
        EXPECT_EQ(w.scene.Played(), Lines{"a@SFX"}) << "the interval holds across channels";
        w.Step(4); // 0.117 s after a, but only 0.067 s after the refused request
        w.Manager().PlayOneShotMusic(b);
        EXPECT_EQ(w.scene.Played(), (Lines{"a@SFX", "b@Music"})) << "a refusal does not restart the interval";
    }
}

TEST(AudioManagerThrottle, TheSameClipWaitsItsOwnIntervalWhileOthersPlay) {
    AudioWorld w;
    // The interval between any two plays is 0, which leaves the 0.5 s per-clip interval as the
    // only possible cause of a refusal.
    w.Load(0.f, 0.5f);
    Time::SetTimeScale(0.2f);
    const auto a = Clip("a"), b = Clip("b");

    w.Manager().PlayOneShotSFX(a); // 0 s
    w.Step(12);                    // 0.2 s
    w.Manager().PlayOneShotSFX(a);
    w.Manager().PlayOneShotSFX(b);
    w.Step(24); // 0.6 s
    w.Manager().PlayOneShotSFX(a);
    w.Manager().PlayOneShotSFX(b); // only 0.4 s after its own play
    EXPECT_EQ(w.scene.Played(), (Lines{"a@SFX", "b@SFX", "a@SFX"}));
    const std::vector<double> times = w.scene.PlayTimesAfterFirst();
    ASSERT_EQ(times.size(), 3u);
    // Twelve frames show up as 0.2 s despite the time scale of 0.2, so the device's event times
    // are in real seconds too.
    EXPECT_NEAR(times[1], 0.2, 1e-6);
    EXPECT_NEAR(times[2], 0.6, 1e-6);

    w.Step(9); // 0.55 s after b, and a held back again from 0.6 s
    w.Manager().PlayOneShotMusic(a);
    w.Manager().PlayOneShotMusic(b);
    EXPECT_EQ(w.scene.Played(), (Lines{"a@SFX", "b@SFX", "a@SFX", "b@Music"}))
        << "the per-clip interval holds across channels too";
}

TEST(AudioManagerThrottle, MutedOneShotsStillCount) {
    AudioWorld w;
    w.Load(0.1f, 0.5f);
    const auto a = Clip("a"), b = Clip("b");
    // Gets past the 0.1 s that must first elapse from the start of the game; otherwise the muted
    // play itself would be refused.
    w.Step(12);

    w.Manager().MuteSFX();
    w.Manager().PlayOneShotSFX(a);
    ASSERT_EQ(w.scene.Played(), Lines{"a@SFX"});
    EXPECT_FLOAT_EQ(w.scene.device->Played().back().gain, 0.f) << "played, silently";
    w.Manager().UnMuteSFX();
    w.Step(3);
    w.Manager().PlayOneShotSFX(b);
    EXPECT_EQ(w.scene.Played(), Lines{"a@SFX"}) << "the muted play started the interval between any two";
    w.Step(9); // 0.2 s after the muted a
    w.Manager().PlayOneShotSFX(a);
    EXPECT_EQ(w.scene.Played(), Lines{"a@SFX"}) << "and the muted clip's own interval";
    // This b is accepted because its earlier refusal did not start its own 0.5 s interval, and 0.2
    // s have passed since the last play of any clip.
    w.Manager().PlayOneShotSFX(b);
    EXPECT_EQ(w.scene.Played(), (Lines{"a@SFX", "b@SFX"}));
    EXPECT_FLOAT_EQ(w.scene.device->Played().back().gain, 0.25f);
}

TEST(AudioManagerPlay, EachFormPlaysOnItsChannelAtItsScale) {
    AudioWorld w;
    w.Load(); // music at volume 0.8, SFX at 0.5; the device's gain is volume × scale
    AudioManager& m = w.Manager();
    struct Case {
        std::function<void(const std::shared_ptr<AudioClip>&)> play;
        const char* source;
        float gain;
    };
    // Without a scale argument the source's own volume serves as the scale and so counts twice:
    // SFX gives 0.5 × 0.5 = 0.25, while an explicit scale of 1 gives 0.5.
    const Case cases[] = {
        {[&](const auto& c) { m.PlayOneShot(c, AudioType::SFX); }, "SFX", 0.5f * 0.5f},
        {[&](const auto& c) { m.PlayOneShot(c, AudioType::Music); }, "Music", 0.8f * 0.8f},
        {[&](const auto& c) { m.PlayOneShot(c, AudioType::SFX, 1.f); }, "SFX", 0.5f},
        {[&](const auto& c) { m.PlayOneShot(c, AudioType::Music, 0.25f); }, "Music", 0.8f * 0.25f},
        {[&](const auto& c) { m.PlayOneShotSFX(c); }, "SFX", 0.5f * 0.5f},
        {[&](const auto& c) { m.PlayOneShotMusic(c); }, "Music", 0.8f * 0.8f},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const std::string name = "clip" + std::to_string(index++);
        c.play(Clip(name));
        const std::vector<AudioDeviceEvent> played = w.scene.device->Played();
        // The index was already advanced when the name was made, so here it equals the number of
        // plays so far.
        ASSERT_EQ(played.size(), static_cast<size_t>(index));
        EXPECT_EQ(played.back().clip, name);
        EXPECT_EQ(played.back().source, c.source);
        EXPECT_FLOAT_EQ(played.back().gain, c.gain);
    }
    // Three of the six rows play on SFX, and no frame is stepped in between, so none of these 0.1
    // s clips has had time to finish.
    EXPECT_EQ(w.scene.sfx->PlayingOneShots(), 3u) << "layered, none replacing another";
}

TEST(AudioManagerPlay, ATypeThatIsNoChannelPlaysNothingAndHoldsNothingBack) {
    AudioWorld w;
    w.Load(0.1f, 0.5f);
    w.Step(12);
    const auto a = Clip("a");
    for (int bad : {2, -1}) {
        const auto type = static_cast<AudioType>(bad);
        w.Manager().PlayOneShot(a, type, 1.f);
        w.Manager().PlayOneShot(a, type);
        w.Manager().PlayAudioPack(w.scene.playlist, type);
    }
    w.Step(1);
    EXPECT_EQ(w.scene.Played(), Lines{});
    // Starting a list moves the cursor on to the second clip, so a cursor still on the first shows
    // that the pack was not touched.
    EXPECT_EQ(w.scene.playlist->SelectedAudioClip(), w.scene.playlist->Clips()[0]) << "no list was started";

    w.Manager().PlayOneShotSFX(a);
    EXPECT_EQ(w.scene.Played(), Lines{"a@SFX"}) << "neither interval was taken by those requests";
    // Five seconds is longer than the longest wait in the playlist, so a list started by mistake
    // would have played something by now.
    w.Step(300);
    EXPECT_EQ(w.scene.Played(), Lines{"a@SFX"});
}

TEST(AudioManagerPlaylist, PlaysFromTheSecondClipEachLengthPlusASecondOfRealTimeApart) {
    AudioWorld w;
    w.Load();
    Time::SetTimeScale(0.2f);
    w.Step(6);
    // The cursor moves before the first play, so a freshly loaded pack begins with its second clip
    // and reaches the first only after wrapping round.
    w.Manager().PlayAudioPack(w.scene.playlist, AudioType::Music);
    EXPECT_EQ(w.scene.Played(), Lines{"audio/second@Music"}) << "the first clip plays at once";
    EXPECT_FLOAT_EQ(w.scene.device->Played()[0].gain, 0.8f * 0.8f) << "at the source's volume as the scale";

    // The plays fall at about 0, 2, 3.25 and 4.75 s; the next would come at 6.75 s, well after the
    // stepping stops.
    w.Step(60 * 5); // 5 s: second (1 s) + 1, third (0.25 s) + 1, first (0.5 s) + 1, second again
    EXPECT_EQ(w.scene.Played(),
              (Lines{"audio/second@Music", "audio/third@Music", "audio/first@Music", "audio/second@Music"}));
    const std::vector<double> times = w.scene.PlayTimesAfterFirst();
    ASSERT_EQ(times.size(), 4u);
    const double frame = 1.0 / 60.0 + 1e-6; // a wait ends at the first frame at or after its time
    // Each wait may overrun by up to a frame and the next starts from that late point, so the
    // tolerance grows by one frame per wait. The lower bounds further down check that no wait ends
    // early.
    EXPECT_NEAR(times[1], 2.0, frame);
    EXPECT_NEAR(times[2], 2.0 + 1.25, 2 * frame);
    EXPECT_NEAR(times[3], 2.0 + 1.25 + 1.5, 3 * frame);
    EXPECT_GE(times[1], 2.0 - 1e-6);
    EXPECT_GE(times[3] - times[2], 1.5 - 1e-6);
}

TEST(AudioManagerPlaylist, AClipRefusedByTheThrottlingIsSkippedNotRetried) {
    AudioWorld w;
    w.Load(0.f, 3.f);
    w.Step(6);
    const auto second = w.scene.playlist->Clips()[1];
    w.Manager().PlayOneShotMusic(second); // holds "second" back for 3 s
    // The list asks for "second" at once and is refused, yet still waits that clip's 2 s before
    // moving on. The single "second" in the expected plays is therefore the one-shot above.
    w.Manager().PlayAudioPack(w.scene.playlist, AudioType::Music);
    // Stops at 4.5 s, before the list would come round to "second" again at 4.75 s.
    w.Step(60 * 4 + 30); // third at 2 s after the refusal, first at 3.25 s
    EXPECT_EQ(w.scene.Played(), (Lines{"audio/second@Music", "audio/third@Music", "audio/first@Music"}));
    EXPECT_EQ(w.scene.playlist->SelectedAudioClip(), w.scene.playlist->Clips()[0]);
}

TEST(AudioManagerPlaylist, DisablingEndsTheListAndReleasesTheHeldBackClips) {
    AudioWorld w;
    w.Load(0.f, 5.f);
    w.Step(6);
    const auto a = Clip("a");
    w.Manager().PlayOneShotSFX(a);
    w.Manager().PlayAudioPack(w.scene.playlist, AudioType::Music);
    // One second in, the list is still waiting out its first clip. Left running, it would play the
    // third clip at 2 s and the first at 3.25 s, both within the three seconds stepped after
    // disabling.
    w.Step(60);
    w.Manager().SetEnabled(false);
    w.Step(60 * 3);
    EXPECT_EQ(w.scene.Played(), (Lines{"a@SFX", "audio/second@Music"})) << "the list ended with the manager";

    w.Manager().SetEnabled(true);
    // Only 4 s have passed since a was played, less than its 5 s interval, so it can play here
    // only because disabling released it.
    w.Manager().PlayOneShotSFX(a);
    EXPECT_EQ(w.scene.Played(), (Lines{"a@SFX", "audio/second@Music", "a@SFX"}))
        << "the routine that would have released a ended, so disabling released it";
    w.Manager().PlayOneShotSFX(a);
    EXPECT_EQ(w.scene.Played().size(), 3u) << "and a is held back afresh";
}

TEST(AudioManagerContent, TheSceneSetsTheSourcesTheIntervalsAndThePack) {
    AudioWorld w;
    // Both values are exact in binary, so they come through float and JSON unchanged and can be
    // compared for equality below.
    w.Load(0.125f, 0.75f);
    AudioManager& m = w.Manager();
    EXPECT_EQ(AudioManager::Instance().Get(), &m);
    ASSERT_NE(m.MusicAudioSource(), nullptr);
    ASSERT_NE(m.SFXAudioSource(), nullptr);
    EXPECT_EQ(m.MusicAudioSource()->Owner().Name(), "Music");
    EXPECT_EQ(m.SFXAudioSource()->Owner().Name(), "SFX");
    const Fields fields = FieldsOf(m);
    EXPECT_EQ(fields.Find("AllAudioMinTimeBetweenPlayback")->Save(), 0.125);
    EXPECT_EQ(fields.Find("OneAudioMinTimeBetweenPlayback")->Save(), 0.75);

    ASSERT_NE(w.scene.playlist, nullptr);
    ASSERT_EQ(w.scene.playlist->Clips().size(), 3u);
    EXPECT_EQ(w.scene.playlist->Clips()[2]->Path(), "audio/third");
    EXPECT_FLOAT_EQ(w.scene.playlist->Clips()[1]->Length(), 1.f);
}

} // namespace
