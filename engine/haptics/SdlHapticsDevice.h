#pragma once

#include "engine/haptics/HapticPatternPlayer.h"
#include "engine/haptics/HapticsDevice.h"

#include <string>
#include <vector>

struct _SDL_Haptic;

namespace engine {

// Haptics on the device's own vibrator (a phone's) through SDL's haptic API. Game controllers and
// haptic mice are never used: a device with no vibrator of its own feels nothing, and no request
// is turned into a substitute. Each request plays its pattern (HapticPattern) as rumble pulses.
class SdlHapticsDevice final : public HapticsDevice {
public:
    // One haptic device SDL lists.
    struct Candidate {
        int index = -1;
        std::string name;
        bool controller = false; // belongs to a joystick, game controller or mouse
        bool rumble = false;     // can play a rumble of a given strength and length
    };
    // The index of the device's own vibrator among `candidates`, or -1 when there is none.
    static int ChooseVibrator(const std::vector<Candidate>& candidates);

    SdlHapticsDevice();
    ~SdlHapticsDevice() override;
    SdlHapticsDevice(const SdlHapticsDevice&) = delete;
    SdlHapticsDevice& operator=(const SdlHapticsDevice&) = delete;

    void Play(const HapticRequest& request) override;
    bool HasVibrator() const override { return haptic_ != nullptr; }
    void Update(double realtime) override;

    // The name SDL gives the vibrator in use; empty when there is none.
    const std::string& VibratorName() const { return name_; }

private:
    static std::vector<Candidate> ListCandidates();
    void PlayDue();

    _SDL_Haptic* haptic_ = nullptr;
    bool subsystems_ = false;
    std::string name_;
    HapticPatternPlayer player_;
    double now_ = 0.0;
};

} // namespace engine
