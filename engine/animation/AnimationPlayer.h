#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/PlaybackState.h"
#include "engine/core/Component.h"
#include "engine/core/PropertyBinding.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A clip of a mixer, at full weight where the mixer's parameter equals Threshold.
struct MixerClip {
    std::string Clip;
    float Threshold = 0.f;

    void Reflect(Fields& f);
};

// Blends its clips by a float parameter of the player: between the two clips whose thresholds enclose
// the value, linearly; below the first and above the last, that clip alone. The clips run in step
// (one normalised time), so an idle and a run cycle keep their feet together while blending.
struct LinearMixer {
    std::string Name;
    std::string Parameter;
    bool Loop = true;
    std::vector<MixerClip> Clips; // in threshold order once the player prepared them

    void Reflect(Fields& f);
};

// Calls the operation Operation of the player object's component of type Component (empty: the first
// component that has the operation) when a clip state's time passes Time seconds into Clip, once per
// pass.
struct AnimationEvent {
    std::string Clip;
    float Time = 0.f;
    std::string Component;
    std::string Operation;

    void Reflect(Fields& f);
};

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

    // A clip or mixer by name; an unknown name is a warning and gives nullptr. Playing the state that
    // is already the latest one, and not done, keeps it and its time.
    std::shared_ptr<PlaybackState> Play(const std::string& name, float fadeSeconds = 0.f);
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
    // The blend of a mixer's clips at the current parameter, one weight per clip of Mixers[i].
    std::vector<float> MixerWeights(const std::string& mixer) const;

    // Looks the curves' targets up again (after the subtree or the clips changed).
    void Rebind() { bound_ = false; }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& fields) override;

private:
    struct Binding {
        PropertyBinding property;
        int channels = 0; // -1: clips disagree, the property is left alone
        float sum[4] = {0.f, 0.f, 0.f, 0.f};
        float weight = 0.f;
    };

    int FindClip(const std::string& name) const;
    int FindMixer(const std::string& name) const;
    void Bind();
    std::vector<float> WeightsOf(const LinearMixer& mixer) const;
    void Measure(PlaybackState& state) const;
    void Step(PlaybackState& state, float deltaTime);
    void FireEvents(int clip, float from, float to, bool first);
    void Accumulate(int clip, float normalizedTime, bool loop, float weight);
    void Pose();

    std::vector<std::shared_ptr<PlaybackState>> states_;
    std::vector<std::pair<std::string, float>> parameters_;
    std::vector<std::vector<int>> curveBindings_; // clip -> curve -> binding
    std::vector<Binding> bindings_;
    float fadeSpeed_ = 0.f; // weight per second; 0: no fade running
    bool bound_ = false;
};

} // namespace engine
