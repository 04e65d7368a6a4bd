#pragma once

#include "engine/animation/AnimatorController.h"
#include "engine/animation/CurveTargets.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Normal follows the scaled frame time, UnscaledTime the unscaled one (it animates at time scale 0).
enum class AnimatorUpdateMode { Normal, UnscaledTime };
ENGINE_ENUM_NAMES(AnimatorUpdateMode, "Normal", "UnscaledTime");

struct AnimatorStateInfo {
    std::string name;           // empty when the layer plays nothing
    float normalizedTime = 0.f; // 0 at the start, 1 at the end; counts on past 1 (loops: whole cycles)
    float length = 0.f;         // seconds of the state's clip
    float speed = 1.f;
    bool loop = false;

    bool IsName(const std::string& n) const { return name == n; }
};

// Plays an AnimatorController on the properties of its object's subtree. The World advances every
// enabled animator in the frame loop's advance phase by the scaled or unscaled frame time; Update
// advances one by hand. Each layer is in one state (cross-fading into the next for a transition's
// duration); parameters drive the transitions the controller defines.
//
// Play(state, layer, t) jumps: the next update poses the layer exactly at normalised time t without
// advancing it, so Play, Update, Stop samples a clip at a chosen time. Stop ends playback and the
// pose holds until the next Play. A curve whose object, component or field is missing does nothing.
class Animator : public Component {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    std::shared_ptr<AnimatorController> Controller;
    AnimatorUpdateMode UpdateMode = AnimatorUpdateMode::Normal;

    void SetController(std::shared_ptr<AnimatorController> controller);
    bool HasController() const { return Controller != nullptr; }

    // Plays `state` on `layer` (-1: the first layer that has it) from normalised time `t`; kKeepTime
    // keeps the time when the layer already plays that state, else starts it from 0. An unknown state
    // or layer is a warning.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    // Fades from the current state into `state` over `seconds`.
    void CrossFade(const std::string& state, float seconds, int layer = -1, float normalizedTime = 0.f);
    void Update(float deltaTime);
    bool UsesUnscaledTime() const { return UpdateMode == AnimatorUpdateMode::UnscaledTime; }
    void Stop() { stopped_ = true; }
    bool IsStopped() const { return stopped_; }

    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    const std::string& CurrentStateName(int layer) const;
    float NormalizedTime(int layer) const { return GetCurrentStateInfo(layer).normalizedTime; }
    bool IsInTransition(int layer) const;

    int LayerCount() const;
    // -1 when absent, never with a warning: asking is how a caller finds out.
    int GetLayerIndex(const std::string& name) const;
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // The controller's clips (empty without one); each has its Name and Duration().
    const std::vector<AnimationClip>& Clips() const;
    const AnimationClip* FindClip(const std::string& name) const;

    // Parameters; an unknown name (or a wrong type) is a warning and reads as 0 / false.
    bool HasParameter(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetBool(const std::string& name) const;

    // Warnings about unknown states, layers and parameters go to the log while this is on.
    bool LogWarnings() const { return logWarnings_; }
    void SetLogWarnings(bool on) { logWarnings_ = on; }

    // Looks the curves' targets up again (after the subtree changed).
    void Rebind() { bound_ = false; }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& fields) override;

private:
    struct Playback {
        int state = -1;
        double normalizedTime = 0.0;
    };
    struct LayerRuntime {
        Playback current;
        Playback previous; // the state faded out of
        float fadeDuration = 0.f;
        float fadeElapsed = 0.f;
        bool fading = false;
        bool jumpPending = true; // the next update poses without advancing
        float weight = 1.f;
    };
    bool EnsureRuntime();
    void Bind();
    void Warn(const std::string& message) const;
    int ParameterIndex(const std::string& name, bool warn) const;
    void SetParameter(const std::string& name, AnimatorParameterType type, float value);
    float GetParameter(const std::string& name, AnimatorParameterType type) const;
    const AnimationClip* ClipOf(int layer, int state) const;
    int ResolveLayer(const std::string& state, int layer, int& stateIndex) const;
    void Advance(LayerRuntime& runtime, int layer, float deltaTime);
    bool TryTransitions(LayerRuntime& runtime, int layer);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void Start(LayerRuntime& runtime, int layer, int state, float fadeSeconds, double normalizedTime);
    void SampleState(int layer, const Playback& playback, std::vector<float>& values,
                     std::vector<char>& touched);
    void Pose(LayerRuntime& runtime, int layer);

    const AnimatorController* runtimeFor_ = nullptr;
    std::vector<LayerRuntime> layers_;
    std::vector<float> parameters_;
    CurveTargets targets_;
    std::vector<float> sampled_, faded_, blended_;
    std::vector<char> sampledTouched_, fadedTouched_;
    bool bound_ = false;
    bool stopped_ = false;
    bool logWarnings_ = true;
};

} // namespace engine
