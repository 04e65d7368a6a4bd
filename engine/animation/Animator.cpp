/*
 * Runs the state machines of a controller and writes the resulting pose into the bound properties.
 * In Update, EnsureRuntime makes the per-layer and per-parameter state for the current controller,
 * Bind looks up the curve targets, then each layer in turn goes through Advance, which moves time
 * and takes transitions, and Pose, which samples and blends. Layers and parameters are addressed
 * by their index in the controller, so the runtime arrays must keep its order. Play, CrossFade and
 * the parameter setters change only runtime state; properties move at the next Update.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimatorSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(Animator);

namespace {
const std::string kNoName;
const std::vector<AnimationClip> kNoClips;

// Looping time keeps only its fraction: 2.25 gives 0.25, -0.25 gives 0.75, and exactly 1 gives 0,
// the start of the clip. Without looping, time past the end holds at 1 and time before the start
// at 0.
double WrappedTime(double normalized, bool loop) {
    if (!loop)
        return std::clamp(normalized, 0.0, 1.0);
    const double wrapped = normalized - std::floor(normalized);
    return wrapped;
}
} // namespace

void Animator::Reflect(Fields& f) {
    f("Controller", Controller);
    f("UpdateMode", UpdateMode);
}

void Animator::OnEnable() {
    JoinService<AnimatorSystem>(*this);
}

void Animator::OnDisable() {
    LeaveService<AnimatorSystem>(*this);
}

// Passing the controller already in use resets nothing, because EnsureRuntime compares pointers; a
// different one discards layer weights, parameter values and playback. A stopped animator stays
// stopped either way.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    Controller = std::move(controller);
    EnsureRuntime();
}

void Animator::Warn(const std::string& message) const {
    if (logWarnings_)
        Log::Warning("Animator on '" + Owner().Name() + "': " + message, this);
}

// Called first by methods that need the runtime arrays, so that a controller assigned straight to
// the field is noticed too. Returns false without a controller, leaving the arrays empty; after
// true, layers_ and parameters_ match the controller's lists index for index.
bool Animator::EnsureRuntime() {
    if (runtimeFor_ == Controller.get() && Controller)
        return true;
    runtimeFor_ = Controller.get();
    layers_.clear();
    parameters_.clear();
    targets_.Clear();
    bound_ = false;
    if (!Controller)
        return false;
    for (const AnimatorLayer& layer : Controller->Layers) {
        LayerRuntime runtime;
        runtime.weight = layer.Weight;
        // A default state that is not found gives a negative index, which max turns into 0, the
        // first state; only a layer with no states at all starts at -1 and plays nothing.
        runtime.current.state = layer.States.empty() ? -1 : std::max(0, layer.FindState(layer.DefaultState));
        layers_.push_back(runtime);
    }
    for (const AnimatorParameter& p : Controller->Parameters)
        parameters_.push_back(p.Type == AnimatorParameterType::Float || p.Type == AnimatorParameterType::Int
                                  ? p.Default
                                  : (p.Default != 0.f ? 1.f : 0.f));
    return true;
}

// Needs a controller, so it runs only after EnsureRuntime has returned true. Every target gets
// four floats whatever its channel count, which puts the values of target b at b * 4 in all three
// buffers; the touched arrays hold one flag per target.
void Animator::Bind() {
    bound_ = true;
    targets_.Bind(Owner(), Controller->Clips.size(),
                  [&](size_t clip) -> const AnimationClip& { return Controller->Clips[clip]; });
    const size_t floats = targets_.Count() * 4;
    sampled_.assign(floats, 0.f);
    faded_.assign(floats, 0.f);
    blended_.assign(floats, 0.f);
    sampledTouched_.assign(targets_.Count(), 0);
    fadedTouched_.assign(targets_.Count(), 0);
}

int Animator::LayerCount() const {
    return Controller ? static_cast<int>(Controller->Layers.size()) : 0;
}

int Animator::GetLayerIndex(const std::string& name) const {
    return Controller ? Controller->FindLayer(name) : -1;
}

std::string Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= LayerCount())
        return {};
    return Controller->Layers[static_cast<size_t>(layer)].Name;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= LayerCount())
        return 0.f;
    // The arrays are built lazily, so a query made before the first Update has to build them as
    // well; the const_cast allows that from a const method.
    const_cast<Animator*>(this)->EnsureRuntime();
    return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!EnsureRuntime() || layer < 0 || layer >= LayerCount()) {
        Warn("there is no layer " + std::to_string(layer));
        return;
    }
    layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

const std::vector<AnimationClip>& Animator::Clips() const {
    return Controller ? Controller->Clips : kNoClips;
}

const AnimationClip* Animator::FindClip(const std::string& name) const {
    return Controller ? Controller->FindClip(name) : nullptr;
}

const AnimationClip* Animator::ClipOf(int layer, int state) const {
    const int clip = Controller->ClipIndexOf(layer, state);
    return clip < 0 ? nullptr : &Controller->Clips[static_cast<size_t>(clip)];
}

// Parameters.

int Animator::ParameterIndex(const std::string& name, bool warn) const {
    const int index = Controller ? Controller->FindParameter(name) : -1;
    if (index < 0 && warn)
        Warn("there is no parameter '" + name + "'");
    return index;
}

// Bool and Trigger accept each other's setters; any other mismatch warns and leaves the value
// alone, so SetInteger on a Float parameter does nothing. All types share one float array, which
// holds whole numbers exactly up to 16777216.
void Animator::SetParameter(const std::string& name, AnimatorParameterType type, float value) {
    if (!EnsureRuntime()) {
        Warn("there is no parameter '" + name + "' (no controller)");
        return;
    }
    const int index = ParameterIndex(name, true);
    if (index < 0)
        return;
    const AnimatorParameterType actual = Controller->Parameters[static_cast<size_t>(index)].Type;
    const bool boolish = [](AnimatorParameterType t) {
        return t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    }(actual);
    const bool wantedBoolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    if (actual != type && !(boolish && wantedBoolish)) {
        Warn("parameter '" + name + "' is of another type");
        return;
    }
    parameters_[static_cast<size_t>(index)] =
        actual == AnimatorParameterType::Int ? std::round(value) : value;
}

// Stricter than SetParameter: the type has to match exactly, so GetBool on a Trigger warns and
// returns false even while the trigger is raised.
float Animator::GetParameter(const std::string& name, AnimatorParameterType type) const {
    if (!const_cast<Animator*>(this)->EnsureRuntime())
        return 0.f;
    const int index = ParameterIndex(name, true);
    if (index < 0)
        return 0.f;
    if (Controller->Parameters[static_cast<size_t>(index)].Type != type) {
        Warn("parameter '" + name + "' is of another type");
        return 0.f;
    }
    return parameters_[static_cast<size_t>(index)];
}

bool Animator::HasParameter(const std::string& name) const {
    return ParameterIndex(name, false) >= 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    SetParameter(name, AnimatorParameterType::Float, value);
}
void Animator::SetInteger(const std::string& name, int value) {
    SetParameter(name, AnimatorParameterType::Int, static_cast<float>(value));
}
void Animator::SetBool(const std::string& name, bool value) {
    SetParameter(name, AnimatorParameterType::Bool, value ? 1.f : 0.f);
}
void Animator::SetTrigger(const std::string& name) {
    SetParameter(name, AnimatorParameterType::Trigger, 1.f);
}
void Animator::ResetTrigger(const std::string& name) {
    SetParameter(name, AnimatorParameterType::Trigger, 0.f);
}
float Animator::GetFloat(const std::string& name) const {
    return GetParameter(name, AnimatorParameterType::Float);
}
int Animator::GetInteger(const std::string& name) const {
    return static_cast<int>(GetParameter(name, AnimatorParameterType::Int));
}
bool Animator::GetBool(const std::string& name) const {
    return GetParameter(name, AnimatorParameterType::Bool) != 0.f;
}

// Playback.

int Animator::ResolveLayer(const std::string& state, int layer, int& stateIndex) const {
    // Both results are negative when nothing is found. With a negative layer the first layer
    // holding the state wins, so a name used on layers 0 and 2 resolves to layer 0.
    stateIndex = -1;
    if (layer < 0) {
        for (int l = 0; l < LayerCount(); ++l)
            if ((stateIndex = Controller->Layers[static_cast<size_t>(l)].FindState(state)) >= 0)
                return l;
        return -1;
    }
    if (layer >= LayerCount())
        return -1;
    stateIndex = Controller->Layers[static_cast<size_t>(layer)].FindState(state);
    return stateIndex >= 0 ? layer : -1;
}

// A fade needs a positive duration and a current state other than the target; otherwise this is a
// cut, and naming the current state again restarts it at the given time. Only one outgoing state
// is kept: when a fade from A to B is interrupted by C, A is dropped and the new fade starts from
// B.
void Animator::Start(LayerRuntime& runtime, int layer, int state, float fadeSeconds, double normalizedTime) {
    (void)layer;
    if (fadeSeconds > 0.f && runtime.current.state >= 0 && runtime.current.state != state) {
        runtime.previous = runtime.current;
        runtime.fading = true;
        runtime.fadeDuration = fadeSeconds;
        runtime.fadeElapsed = 0.f;
    } else {
        runtime.fading = false;
    }
    runtime.current.state = state;
    runtime.current.normalizedTime = normalizedTime;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!EnsureRuntime()) {
        Warn("cannot play '" + state + "' without a controller");
        return;
    }
    int stateIndex = -1;
    const int resolved = ResolveLayer(state, layer, stateIndex);
    if (resolved < 0) {
        Warn("there is no state '" + state + "'" + (layer >= 0 ? " on layer " + std::to_string(layer) : ""));
        return;
    }
    LayerRuntime& runtime = layers_[static_cast<size_t>(resolved)];
    // Cleared before the early return below, so Play on the state already current resumes a
    // stopped animator where it was.
    stopped_ = false;
    if (normalizedTime == kKeepTime && runtime.current.state == stateIndex && !runtime.fading)
        return;
    // kKeepTime is minus infinity and must not become a playback time here: WrappedTime would turn
    // it into NaN for a looping clip.
    Start(runtime, resolved, stateIndex, 0.f, normalizedTime == kKeepTime ? 0.0 : normalizedTime);
    runtime.jumpPending = true;
}

// Unlike Play, this does not set jumpPending, so unless a jump is still waiting the next Update
// already moves the new state and the fade on by its delta time. With seconds at 0 or below, Start
// cuts straight to the state.
void Animator::CrossFade(const std::string& state, float seconds, int layer, float normalizedTime) {
    if (!EnsureRuntime()) {
        Warn("cannot play '" + state + "' without a controller");
        return;
    }
    int stateIndex = -1;
    const int resolved = ResolveLayer(state, layer, stateIndex);
    if (resolved < 0) {
        Warn("there is no state '" + state + "'");
        return;
    }
    stopped_ = false;
    Start(layers_[static_cast<size_t>(resolved)], resolved, stateIndex, seconds, normalizedTime);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!const_cast<Animator*>(this)->EnsureRuntime() || layer < 0 || layer >= LayerCount())
        return info;
    const LayerRuntime& runtime = layers_[static_cast<size_t>(layer)];
    if (runtime.current.state < 0)
        return info;
    const AnimatorState& state =
        Controller->Layers[static_cast<size_t>(layer)].States[static_cast<size_t>(runtime.current.state)];
    info.name = state.Name;
    info.normalizedTime = static_cast<float>(runtime.current.normalizedTime);
    info.speed = state.Speed;
    if (const AnimationClip* clip = ClipOf(layer, runtime.current.state)) {
        info.length = clip->Duration();
        info.loop = clip->Loop;
    }
    return info;
}

const std::string& Animator::CurrentStateName(int layer) const {
    if (!const_cast<Animator*>(this)->EnsureRuntime() || layer < 0 || layer >= LayerCount())
        return kNoName;
    const int state = layers_[static_cast<size_t>(layer)].current.state;
    return state < 0 ? kNoName
                     : Controller->Layers[static_cast<size_t>(layer)].States[static_cast<size_t>(state)].Name;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && static_cast<size_t>(layer) < layers_.size() &&
           layers_[static_cast<size_t>(layer)].fading;
}

bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& c : transition.Conditions) {
        const int index = Controller->FindParameter(c.Parameter);
        if (index < 0)
            return false;
        const float value = parameters_[static_cast<size_t>(index)];
        bool holds = false;
        switch (c.Mode) {
        case AnimatorConditionMode::If:
            holds = value != 0.f;
            break;
        case AnimatorConditionMode::IfNot:
            holds = value == 0.f;
            break;
        case AnimatorConditionMode::Greater:
            holds = value > c.Threshold;
            break;
        case AnimatorConditionMode::Less:
            holds = value < c.Threshold;
            break;
        case AnimatorConditionMode::Equals:
            holds = value == std::round(c.Threshold);
            break;
        case AnimatorConditionMode::NotEqual:
            holds = value != std::round(c.Threshold);
            break;
        }
        if (!holds)
            return false;
    }
    return true;
}

// Any-state transitions come before the state's own, and within each list the first that passes
// wins.
bool Animator::TryTransitions(LayerRuntime& runtime, int layer) {
    const AnimatorLayer& definition = Controller->Layers[static_cast<size_t>(layer)];
    auto take = [&](const AnimatorTransition& t) {
        // Lowers just the triggers this transition tests; others stay raised. Parameters are
        // shared by all layers, so a trigger used up on layer 0 is already 0 when layer 1 looks.
        // The index needs no check because ConditionsHold has just found every parameter.
        for (const AnimatorCondition& c : t.Conditions) {
            const int index = Controller->FindParameter(c.Parameter);
            if (Controller->Parameters[static_cast<size_t>(index)].Type == AnimatorParameterType::Trigger)
                parameters_[static_cast<size_t>(index)] = 0.f;
        }
        Start(runtime, layer, definition.FindState(t.To), t.Duration, 0.0);
    };
    // A target that is already current is skipped; otherwise a condition that stays true would
    // restart the state again and again.
    for (const AnimatorTransition& t : definition.AnyState)
        if (definition.FindState(t.To) != runtime.current.state && ConditionsHold(t) &&
            (!t.HasExitTime || runtime.current.normalizedTime >= t.ExitTime)) {
            take(t);
            return true;
        }
    if (runtime.current.state < 0)
        return false;
    // Exit time is compared with the unwrapped time, which counts on past 1: with an ExitTime of
    // 0.9, a looping state at 3.2 passes as soon as its conditions hold.
    for (const AnimatorTransition& t :
         definition.States[static_cast<size_t>(runtime.current.state)].Transitions)
        if (ConditionsHold(t) && (!t.HasExitTime || runtime.current.normalizedTime >= t.ExitTime)) {
            take(t);
            return true;
        }
    return false;
}

void Animator::Advance(LayerRuntime& runtime, int layer, float deltaTime) {
    auto step = [&](Playback& playback) {
        if (playback.state < 0)
            return;
        const AnimationClip* clip = ClipOf(layer, playback.state);
        const float length = clip ? clip->Duration() : 0.f;
        const float speed =
            Controller->Layers[static_cast<size_t>(layer)].States[static_cast<size_t>(playback.state)].Speed;
        // A step of 0.1 s at speed 2 in a 0.5 s clip adds 0.1 * 2 / 0.5 = 0.4. Without a length
        // there is nothing to divide by, so time goes straight to 1 and exit times up to 1 are
        // met.
        if (length > 0.f)
            playback.normalizedTime += static_cast<double>(deltaTime) * speed / length;
        else if (deltaTime > 0.f)
            playback.normalizedTime = 1.0;
    };
    // After a jump neither the state nor a fade moves for one update, so Play at 0.5 followed by
    // Update(0.1) poses at 0.5, unless a transition is taken below.
    if (runtime.jumpPending) {
        runtime.jumpPending = false;
    } else {
        step(runtime.current);
        if (runtime.fading) {
            step(runtime.previous);
            runtime.fadeElapsed += deltaTime;
            if (runtime.fadeElapsed >= runtime.fadeDuration)
                runtime.fading = false;
        }
    }
    // One transition per update; a fade runs to its end before the next one is considered.
    if (!runtime.fading)
        TryTransitions(runtime, layer);
}

void Animator::SampleState(int layer, const Playback& playback, std::vector<float>& values,
                           std::vector<char>& touched) {
    // The buffers are reused by each layer and state. Old values stay in them, so clearing the
    // flags is what keeps Pose from using stale ones; a state without a clip then leaves no target
    // touched.
    std::fill(touched.begin(), touched.end(), 0);
    const int clipIndex = Controller->ClipIndexOf(layer, playback.state);
    if (clipIndex < 0)
        return;
    const AnimationClip& clip = Controller->Clips[static_cast<size_t>(clipIndex)];
    const double t = WrappedTime(playback.normalizedTime, clip.Loop);
    const float seconds = static_cast<float>(t * clip.Duration());
    for (size_t c = 0; c < clip.Curves.size(); ++c) {
        const size_t b = targets_.TargetOf(static_cast<size_t>(clipIndex), c);
        clip.Curves[c].Evaluate(seconds, &values[b * 4]);
        touched[b] = 1;
    }
}

void Animator::Pose(LayerRuntime& runtime, int layer) {
    if (runtime.current.state < 0)
        return;
    SampleState(layer, runtime.current, sampled_, sampledTouched_);
    const float fade = runtime.fading && runtime.fadeDuration > 0.f
                           ? std::clamp(runtime.fadeElapsed / runtime.fadeDuration, 0.f, 1.f)
                           : 1.f;
    const bool fading = runtime.fading && fade < 1.f;
    if (fading)
        SampleState(layer, runtime.previous, faded_, fadedTouched_);
    for (size_t b = 0; b < targets_.Count(); ++b) {
        const bool inCurrent = sampledTouched_[b] != 0;
        const bool inPrevious = fading && fadedTouched_[b] != 0;
        // Targets that neither state animates are not written, so they keep what an earlier layer
        // or other code put there.
        if (!inCurrent && !inPrevious)
            continue;
        const CurveTarget& binding = targets_[b];
        const int n = binding.property.Channels();
        if (n == 0 || n != binding.channels)
            continue;
        float* out = &blended_[b * 4];
        float now[4] = {0.f, 0.f, 0.f, 0.f};
        // The property's own value matters only to blend with it.
        if (fading || runtime.weight < 1.f || !inCurrent)
            binding.property.Read(now);
        for (int c = 0; c < n; ++c) {
            const float to = inCurrent ? sampled_[b * 4 + c] : now[c];
            // Properties only the state faded out of keep its values until the fade ends.
            const float from = inPrevious ? faded_[b * 4 + c] : now[c];
            // With from 2, to 10 and fade 0.25 this gives 2 + 8 * 0.25 = 4. A target only the new
            // state has fades in from the property's value at this moment.
            out[c] = !fading ? to : (inCurrent ? from + (to - from) * fade : from);
        }
        // The weight is applied after the fade, starting from what the property held before this
        // layer wrote: from 1 to 4 at weight 0.5 gives 2.5, and weight 0 writes the old value
        // back.
        if (runtime.weight < 1.f)
            for (int c = 0; c < n; ++c)
                out[c] = now[c] + (out[c] - now[c]) * runtime.weight;
        binding.property.Write(out);
    }
}

void Animator::Update(float deltaTime) {
    if (stopped_ || !EnsureRuntime())
        return;
    // Tested after EnsureRuntime, which clears the flag when the controller changes and so forces
    // new targets.
    if (!bound_)
        Bind();
    // Layer order matters: each layer writes its pose before the next one reads, so a later layer
    // at full weight and without a fade overrides earlier ones on the targets both animate.
    for (size_t l = 0; l < layers_.size(); ++l) {
        Advance(layers_[l], static_cast<int>(l), deltaTime);
        Pose(layers_[l], static_cast<int>(l));
    }
}

} // namespace engine
