#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationEvent.h"
#include "engine/animation/AnimationSet.h"
#include "engine/animation/CurveTargets.h"
#include "engine/animation/LinearMixer.h"
#include "engine/animation/PlaybackState.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// Plays clips and mixers on the properties of its object's subtree, curves addressed as for the
// Animator. Play starts a state at once (every other state ends) or fades it in over `fadeSeconds`:
// a fixed-speed fade, every weight moves by deltaTime / fadeSeconds per update, the new state's up,
// the others' down until they reach 0 and are dropped. Properties no state drives, or where the
// weights sum below 1, keep part of their own value. Disabling the component pauses all of it.
class AnimationPlayer : public Component {
public:
    std::vector<AnimationClip> Clips;
    std::vector<LinearMixer> Mixers;
    std::vector<AnimationEvent> Events;
    // Shared clips, mixers and events played besides the player's own; its own win where names meet.
    std::shared_ptr<AnimationSet> Set;

    // Continue: playing the state that is already the latest one, and not done, keeps it and its time.
    // FromStart: always a new state from the beginning; one of the same name still playing fades out
    // beside it.
    enum class PlayMode { Continue, FromStart };

    // A clip or mixer by name; an unknown name is a warning and gives nullptr.
    std::shared_ptr<PlaybackState> Play(const std::string& name, float fadeSeconds = 0.f,
                                        PlayMode mode = PlayMode::Continue);
    // Plays a state this player handed out before, fading it back in from the weight it has left and
    // going on from its time (a state that had played to its end starts over). A state of another
    // player is a warning and gives nullptr.
    std::shared_ptr<PlaybackState> Play(const std::shared_ptr<PlaybackState>& state, float fadeSeconds = 0.f);
    // Ends every state; the pose holds.
    void Stop();
    void Stop(const std::string& name);
    // Advances the states by deltaTime (scaled by each one's speed), fires events, then poses.
    void Update(float deltaTime);
    // Players follow scaled time only.
    bool UsesUnscaledTime() const { return false; }

    // The state the latest Play started, or nullptr.
    std::shared_ptr<PlaybackState> Current() const;
    // Every state with weight, the fading out ones included.
    const std::vector<std::shared_ptr<PlaybackState>>& States() const { return states_; }
    bool IsPlaying() const { return !states_.empty(); }

    void SetFloat(const std::string& parameter, float value);
    float GetFloat(const std::string& parameter) const;
    // The parameter of a mixer state's mixer; 0 and no effect for a clip state.
    float GetParameter(const PlaybackState& state) const;
    void SetParameter(const PlaybackState& state, float value);
    // A clip or mixer this player can play, its own or its Set's; nullptr when there is none.
    const AnimationClip* FindClipNamed(const std::string& name) const;
    const LinearMixer* FindMixerNamed(const std::string& name) const;
    // The blend of a mixer's clips at the current parameter, one weight per clip of Mixers[i].
    std::vector<float> MixerWeights(const std::string& mixer) const;

    // Looks the curves' targets up again (after the subtree or the clips changed).
    void Rebind() { bound_ = false; }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& fields) override;

private:
    // What the states playing add up on one curve target in a pose.
    struct Sum {
        float value[4] = {0.f, 0.f, 0.f, 0.f};
        float weight = 0.f;
    };

    // Clips and mixers are indexed over the player's own first, then its Set's.
    size_t ClipCount() const { return Clips.size() + (Set ? Set->Clips.size() : 0); }
    const AnimationClip& ClipAt(int index) const;
    const LinearMixer& MixerAt(int index) const;
    int FindClip(const std::string& name) const;
    int FindMixer(const std::string& name) const;
    bool NeedsBinding() const {
        return !bound_ || targets_.ClipCount() != ClipCount() || boundSet_ != Set.get();
    }
    void StartMixer(const LinearMixer& mixer);
    // Makes `state` the latest one: every other fades out while it fades in (at once without a fade).
    std::shared_ptr<PlaybackState> FadeTo(const std::shared_ptr<PlaybackState>& state, float fadeSeconds);
    void Bind();
    std::vector<float> WeightsOf(const LinearMixer& mixer) const;
    void Measure(PlaybackState& state) const;
    void Step(PlaybackState& state, float deltaTime);
    void FireEvents(int clip, float from, float to, bool first);
    void Accumulate(int clip, float normalizedTime, bool loop, float weight);
    void Pose();

    std::vector<std::shared_ptr<PlaybackState>> states_;
    std::vector<std::pair<std::string, float>> parameters_;
    CurveTargets targets_;
    std::vector<Sum> sums_; // one per target
    float fadeSpeed_ = 0.f; // weight per second; 0: no fade running
    bool bound_ = false;
    const AnimationSet* boundSet_ = nullptr;
};

} // namespace engine
