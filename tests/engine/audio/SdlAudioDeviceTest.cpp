#include "engine/audio/SdlAudioDevice.h"

#include "AudioTestClips.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// SDL's dummy driver runs the real callback on its own thread, so this drives the device's locking and
// mixing with the callback live, without a sound card and without waiting for it.
TEST(SdlAudioDeviceTest, OpensOnTheDummyDriverAndTakesCallsWhileTheCallbackRuns) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open();
    ASSERT_NE(device, nullptr) << SDL_GetError();
    EXPECT_EQ(device->DriverName(), "dummy");
    EXPECT_GT(device->Frequency(), 0);
    EXPECT_EQ(device->Channels(), 2);
    EXPECT_GT(device->BufferFrames(), 0);

    const auto clip = volleytest::ConstantClip("tone", 0.3f, 0.2f, 22050);
    for (VoiceId id = 1; id <= 50; ++id) {
        device->Play({id, clip->Samples(), "tone", "test", 0.5f, id % 2 == 0});
        device->SetGain(id, 0.25f);
        if (id % 3 == 0)
            device->Stop(id);
        device->Update(1.f / 60.f);
    }
    device->StopAll();
    device.reset();
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
}

} // namespace
} // namespace engine
