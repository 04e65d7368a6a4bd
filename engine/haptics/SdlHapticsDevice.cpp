/*
 * Looks for a vibrator that belongs to no joystick or mouse, opens it in the constructor and plays
 * patterns on it as SDL rumbles. Play starts a pattern and sends the pulses already due; Update
 * moves the clock and sends the later ones as their times come. Both share now_, so a pattern
 * starts at the time of the latest Update. With no vibrator open, requests do nothing.
 */
#include "engine/haptics/SdlHapticsDevice.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <set>

namespace engine {

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_HAPTIC | SDL_INIT_JOYSTICK;
} // namespace

int SdlHapticsDevice::ChooseVibrator(const std::vector<Candidate>& candidates) {
    for (const Candidate& c : candidates)
        if (!c.controller && c.rumble)
            return c.index;
    return -1;
}

std::vector<SdlHapticsDevice::Candidate> SdlHapticsDevice::ListCandidates() {
    // SDL lists every force-feedback device as a haptic; the ones that belong to a joystick or the
    // mouse are found by opening them through their owner and asking for their index.
    std::set<int> owned;
    for (int j = 0; j < SDL_NumJoysticks(); ++j) {
        SDL_Joystick* joystick = SDL_JoystickOpen(j);
        if (!joystick)
            continue;
        // SDL answers -1 on an error, which a plain truth test would take for yes.
        if (SDL_JoystickIsHaptic(joystick) == 1)
            if (SDL_Haptic* h = SDL_HapticOpenFromJoystick(joystick)) {
                owned.insert(SDL_HapticIndex(h));
                SDL_HapticClose(h);
            }
        SDL_JoystickClose(joystick);
    }
    if (SDL_MouseIsHaptic() == SDL_TRUE)
        if (SDL_Haptic* h = SDL_HapticOpenFromMouse()) {
            owned.insert(SDL_HapticIndex(h));
            SDL_HapticClose(h);
        }

    std::vector<Candidate> out;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        Candidate c;
        c.index = i;
        if (const char* name = SDL_HapticName(i))
            c.name = name;
        c.controller = owned.count(i) > 0;
        // Owned devices are not opened, and their rumble flag stays false; ChooseVibrator passes
        // over them in any case.
        if (!c.controller)
            if (SDL_Haptic* h = SDL_HapticOpen(i)) {
                c.rumble = SDL_HapticRumbleSupported(h) == SDL_TRUE;
                SDL_HapticClose(h);
            }
        out.push_back(std::move(c));
    }
    return out;
}

SdlHapticsDevice::SdlHapticsDevice() {
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        Log::Info(std::string("No haptics: SDL haptics cannot start: ") + SDL_GetError());
        return;
    }
    // Set before the early returns below, so that the destructor shuts the subsystems down even
    // when no vibrator was opened.
    subsystems_ = true;
    const std::vector<Candidate> candidates = ListCandidates();
    const int index = ChooseVibrator(candidates);
    if (index < 0)
        return; // no vibrator of the device's own: haptics are silently off
    haptic_ = SDL_HapticOpen(index);
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
        Log::Warning(std::string("No haptics: the vibrator cannot rumble: ") + SDL_GetError());
        SDL_HapticClose(haptic_);
        haptic_ = nullptr;
        return;
    }
    // ListCandidates adds one entry per SDL index, in order, so the index is also the position in
    // the list.
    if (haptic_)
        name_ = candidates[static_cast<size_t>(index)].name;
}

SdlHapticsDevice::~SdlHapticsDevice() {
    // The vibrator must be closed while its subsystem is still running.
    if (haptic_) {
        SDL_HapticRumbleStop(haptic_);
        SDL_HapticClose(haptic_);
    }
    if (subsystems_)
        SDL_QuitSubSystem(kSubsystems);
}

void SdlHapticsDevice::Play(const HapticRequest& request) {
    if (!haptic_)
        return;
    std::vector<HapticPulse> pattern = HapticPattern::For(request);
    // An empty pattern returns before Start, so it leaves the one under way playing.
    if (pattern.empty())
        return;
    player_.Start(std::move(pattern), now_);
    PlayDue();
}

void SdlHapticsDevice::Update(double realtime) {
    now_ = realtime;
    if (haptic_ && player_.Busy())
        PlayDue();
}

void SdlHapticsDevice::PlayDue() {
    for (const HapticPulse& pulse : player_.Due(now_))
        SDL_HapticRumblePlay(haptic_, std::clamp(pulse.strength, 0.f, 1.f),
                             static_cast<Uint32>(pulse.durationMs));
}

} // namespace engine
