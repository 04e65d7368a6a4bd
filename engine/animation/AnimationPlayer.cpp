/*
 * Plays clips and mixers as weighted states and writes their blend to the bound properties once
 * per update. Play and FadeTo only edit the list of states and the weights they head for; Update
 * then steps each state's weight and time, fires the events passed, drops what has faded out and
 * ends in Pose. States refer to clips and mixers by an index that runs over the player's own list
 * first and the Set's after it. Bind resolves the curves to targets by the same index and sizes
 * sums_ to match, so it must be up to date before Pose runs.
 */
#include "engine/animation/AnimationPlayer.h"

#include "engine/animation/AnimatorSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {

ENGINE_COMPONENT(AnimationPlayer);

void AnimationPlayer::Reflect(Fields& f) {
    f("Clips", Clips);
    f("Mixers", Mixers);
    f("Events", Events);
    f("Set", Set);
}

// Joining and leaving don't touch states_, so a player disabled in the middle of a fade keeps its
// times and weights.
void AnimationPlayer::OnEnable() {
    JoinService<AnimationPlayerSystem>(*this);
}

void AnimationPlayer::OnDisable() {
    LeaveService<AnimationPlayerSystem>(*this);
}

// The index must come from FindClip and not be -1, as nothing is checked here. With three own
// clips, index 4 is the Set's second.
const AnimationClip& AnimationPlayer::ClipAt(int index) const {
    const size_t i = static_cast<size_t>(index);
    return i < Clips.size() ? Clips[i] : Set->Clips[i - Clips.size()];
}

const LinearMixer& AnimationPlayer::MixerAt(int index) const {
    const size_t i = static_cast<size_t>(index);
    return i < Mixers.size() ? Mixers[i] : Set->Mixers[i - Mixers.size()];
}

namespace {

// The first match wins, own entries before shared ones, and -1 means no match. A shared entry's
// index is offset by the number of own ones, which is what ClipAt and MixerAt undo.
template <class T>
int IndexNamed(const std::vector<T>& own, const std::vector<T>* shared, const std::string& name) {
    for (size_t i = 0; i < own.size(); ++i)
        if (own[i].Name == name)
            return static_cast<int>(i);
    if (shared)
        for (size_t i = 0; i < shared->size(); ++i)
            if ((*shared)[i].Name == name)
                return static_cast<int>(own.size() + i);
    return -1;
}

} // namespace

int AnimationPlayer::FindClip(const std::string& name) const {
    return IndexNamed(Clips, Set ? &Set->Clips : nullptr, name);
}

int AnimationPlayer::FindMixer(const std::string& name) const {
    return IndexNamed(Mixers, Set ? &Set->Mixers : nullptr, name);
}

// The pointer leads into the player's or the Set's vector, so don't keep it across a change to
// that list.
const AnimationClip* AnimationPlayer::FindClipNamed(const std::string& name) const {
    const int index = FindClip(name);
    return index < 0 ? nullptr : &ClipAt(index);
}

const LinearMixer* AnimationPlayer::FindMixerNamed(const std::string& name) const {
    const int index = FindMixer(name);
    return index < 0 ? nullptr : &MixerAt(index);
}

// mixer_ is an index into the lists of the player that made the state, so a state of another
// player must not be looked up here.
float AnimationPlayer::GetParameter(const PlaybackState& state) const {
    return state.mixer_ >= 0 && state.player_ == this ? GetFloat(MixerAt(state.mixer_).Parameter) : 0.f;
}

void AnimationPlayer::SetParameter(const PlaybackState& state, float value) {
    if (state.mixer_ >= 0 && state.player_ == this)
        SetFloat(MixerAt(state.mixer_).Parameter, value);
}

// StartParameter applies only while the parameter has no value yet. One set before Play, or left
// by an earlier mixer that shares the name, is kept.
void AnimationPlayer::StartMixer(const LinearMixer& mixer) {
    for (const auto& [name, v] : parameters_)
        if (name == mixer.Parameter)
            return;
    parameters_.emplace_back(mixer.Parameter, mixer.StartParameter);
}

// A name not seen before is added, so a parameter can be set before any mixer uses it.
void AnimationPlayer::SetFloat(const std::string& parameter, float value) {
    for (auto& [name, v] : parameters_)
        if (name == parameter) {
            v = value;
            return;
        }
    parameters_.emplace_back(parameter, value);
}

float AnimationPlayer::GetFloat(const std::string& parameter) const {
    for (const auto& [name, v] : parameters_)
        if (name == parameter)
            return v;
    return 0.f;
}

// Weights come back in the mixer's own clip order and sum to 1, with at most two neighbouring
// thresholds sharing them. Sorting goes through indices, so the clips may be listed in any order.
std::vector<float> AnimationPlayer::WeightsOf(const LinearMixer& mixer) const {
    const size_t n = mixer.Clips.size();
    std::vector<float> weights(n, 0.f);
    if (n == 0)
        return weights;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return mixer.Clips[a].Threshold < mixer.Clips[b].Threshold; });
    const float p = GetFloat(mixer.Parameter);
    if (!(p > mixer.Clips[order.front()].Threshold)) { // NaN too: the first clip
        weights[order.front()] = 1.f;
        return weights;
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const float lo = mixer.Clips[order[i]].Threshold;
        const float hi = mixer.Clips[order[i + 1]].Threshold;
        if (p <= hi) {
            // p is already above lo here, since the checks before have passed it. With thresholds
            // 0, 2 and 6 and p = 3, the second pair gives t = 0.25, so weights of 0.75 and 0.25.
            const float t = hi > lo ? (p - lo) / (hi - lo) : 1.f;
            weights[order[i]] = 1.f - t;
            weights[order[i + 1]] = t;
            return weights;
        }
    }
    // Past the highest threshold its clip plays alone; nothing is extrapolated.
    weights[order.back()] = 1.f;
    return weights;
}

std::vector<float> AnimationPlayer::MixerWeights(const std::string& mixer) const {
    const int index = FindMixer(mixer);
    return index < 0 ? std::vector<float>{} : WeightsOf(MixerAt(index));
}

// A mixer's length is the weighted mean of its clips' lengths: 0.75 of a 1 s clip and 0.25 of a 2
// s clip make 1.25 s. A clip name that isn't found adds nothing, and looping is decided by the
// mixer, not its clips.
void AnimationPlayer::Measure(PlaybackState& state) const {
    if (state.clip_ >= 0) {
        const AnimationClip& clip = ClipAt(state.clip_);
        state.length_ = clip.Duration();
        state.loop_ = clip.Loop;
        return;
    }
    const LinearMixer& mixer = MixerAt(state.mixer_);
    const std::vector<float> weights = WeightsOf(mixer);
    state.length_ = 0.f;
    state.loop_ = mixer.Loop;
    for (size_t i = 0; i < weights.size(); ++i)
        if (const int clip = FindClip(mixer.Clips[i].Clip); clip >= 0)
            state.length_ += weights[i] * ClipAt(clip).Duration();
}

// The latest state is kept last in states_. Once Stop(name) has removed it, the last entry can be
// one that is fading out, which replaced_ rules out.
std::shared_ptr<PlaybackState> AnimationPlayer::Current() const {
    if (states_.empty() || states_.back()->replaced_ || states_.back()->stopped_)
        return nullptr;
    return states_.back();
}

std::shared_ptr<PlaybackState> AnimationPlayer::Play(const std::string& name, float fadeSeconds,
                                                     PlayMode mode) {
    const int clip = FindClip(name);
    // Where a clip and a mixer share a name, the clip is played.
    const int mixer = clip < 0 ? FindMixer(name) : -1;
    if (clip < 0 && mixer < 0) {
        Log::Warning("AnimationPlayer on '" + Owner().Name() + "': there is no clip or mixer '" + name + "'",
                     this);
        return nullptr;
    }
    std::shared_ptr<PlaybackState> state = Current();
    if (!state || state->name_ != name || state->IsDone() || mode == PlayMode::FromStart) {
        state = std::make_shared<PlaybackState>();
        state->player_ = this;
        state->name_ = name;
        state->clip_ = clip;
        state->mixer_ = mixer;
        // Has to come before Measure, which reads the parameter to weigh the clips' lengths.
        if (mixer >= 0)
            StartMixer(MixerAt(mixer));
        Measure(*state);
        states_.push_back(state);
    }
    return FadeTo(state, fadeSeconds);
}

std::shared_ptr<PlaybackState> AnimationPlayer::Play(const std::shared_ptr<PlaybackState>& state,
                                                     float fadeSeconds) {
    if (!state || state->player_ != this) {
        Log::Warning("AnimationPlayer on '" + Owner().Name() + "': the state to play is not one of its own",
                     this);
        return nullptr;
    }
    // A finished state restarts from the end its speed moves away from: 1 when playing backwards,
    // else 0. Clearing started_ makes the next step count as the first again for events.
    if (state->finished_) {
        state->normalized_ = state->Speed < 0.f ? 1.f : 0.f;
        state->finished_ = false;
        state->started_ = false;
    }
    // With stopped_ left set, Update would skip the state and Current would not return it.
    state->replaced_ = false;
    state->stopped_ = false;
    // The latest state is the last one.
    if (auto it = std::find(states_.begin(), states_.end(), state); it == states_.end())
        states_.push_back(state);
    else
        std::rotate(it, it + 1, states_.end());
    return FadeTo(state, fadeSeconds);
}

// With a fade, only the targets change here and Step moves the weights, so a state caught halfway
// goes on from the weight it has.
std::shared_ptr<PlaybackState> AnimationPlayer::FadeTo(const std::shared_ptr<PlaybackState>& state,
                                                       float fadeSeconds) {
    for (const std::shared_ptr<PlaybackState>& other : states_)
        if (other != state) {
            other->replaced_ = true;
            other->targetWeight_ = 0.f;
        }
    state->targetWeight_ = 1.f;
    if (fadeSeconds > 0.f) {
        // One speed serves all states, so a new fade also sets the pace of those still running. A
        // fade of 0.25 s moves weights by 4 per second.
        fadeSpeed_ = 1.f / fadeSeconds;
    } else {
        fadeSpeed_ = 0.f;
        state->weight_ = 1.f;
        states_.assign(1, state);
    }
    return state;
}

// The flag is needed besides clearing the list, because the snapshot in Update and callers may
// still hold these states.
void AnimationPlayer::Stop() {
    for (const std::shared_ptr<PlaybackState>& state : states_)
        state->stopped_ = true;
    states_.clear();
    fadeSpeed_ = 0.f;
}

// Can remove several states, as PlayMode::FromStart may leave older ones of the same name fading
// out. The others keep their targets and the fade speed.
void AnimationPlayer::Stop(const std::string& name) {
    std::erase_if(states_, [&](const std::shared_ptr<PlaybackState>& state) {
        if (state->name_ != name)
            return false;
        state->stopped_ = true;
        return true;
    });
}

// Fires the events between two times of a state, given in seconds. For a looping clip these keep
// growing past its length, as Step doesn't wrap them.
void AnimationPlayer::FireEvents(int clip, float from, float to, bool first) {
    const AnimationClip& definition = ClipAt(clip);
    const float length = definition.Duration();
    const float lo = std::min(from, to);
    const float hi = std::max(from, to);
    // The lower end is left out because the step before ended there: going from 0.2 to 0.5, an
    // event at 0.5 fires and one at 0.2 already has. The first step has none before it, so its
    // start counts too.
    auto passes = [&](float t) { return (first ? t >= lo : t > lo) && t <= hi; };
    std::vector<const AnimationEvent*> matching;
    for (const AnimationEvent& event : Events)
        if (event.Clip == definition.Name)
            matching.push_back(&event);
    // The Set's events go with the Set's clips only; an own clip that hides a shared one of the
    // same name doesn't fire them.
    if (Set && clip >= static_cast<int>(Clips.size()))
        for (const AnimationEvent& event : Set->Events)
            if (event.Clip == definition.Name)
                matching.push_back(&event);
    for (const AnimationEvent* entry : matching) {
        const AnimationEvent& event = *entry;
        int count = 0;
        if (definition.Loop && length > 0.f) {
            // Every cycle the interval covers, when a large step spans several.
            const float base = event.Time - length * std::floor(event.Time / length);
            // For a 2 s loop with an event at 0.5 and a step from 1 to 5, t takes 0.5, 2.5 and
            // 4.5; the first lies before the interval, so the event fires twice.
            for (float t = base + length * std::floor((lo - base) / length); t <= hi; t += length)
                if (passes(t))
                    ++count;
        } else if (passes(event.Time)) {
            count = 1;
        }
        // The component is looked up again for each call, so a call that changes the object's
        // components is taken into account by the next.
        for (int i = 0; i < count; ++i) {
            Component* target = nullptr;
            const Operation* operation = nullptr;
            for (const std::unique_ptr<Component>& c : Owner().Components()) {
                if (!event.Component.empty() && c->Type().name != event.Component)
                    continue;
                if ((operation = c->Type().FindOperation(event.Operation))) {
                    target = c.get();
                    break;
                }
            }
            if (!target) {
                Log::Warning("AnimationPlayer on '" + Owner().Name() + "': no component " +
                                 (event.Component.empty() ? std::string() : "'" + event.Component + "' ") +
                                 "has the operation '" + event.Operation + "'",
                             this);
                // Leaves the repeats of this event, so a large step warns once; the other events
                // still fire.
                break;
            }
            const Operation call = *operation; // the call may register types and move the table
            auto invoke = [&] { call(*target, Value{}); };
            if (World* world = World::CurrentOrNull())
                world->Invoke(*target, "animation event", invoke);
            else
                invoke();
        }
    }
}

// The weight moves before the check for finished_, so a state that has played to its end can still
// fade.
void AnimationPlayer::Step(PlaybackState& state, float deltaTime) {
    if (fadeSpeed_ > 0.f) {
        const float step = deltaTime * fadeSpeed_;
        // The clamp makes a weight land exactly on its target, which Update relies on when it
        // compares the two with == to end the fade.
        state.weight_ = state.targetWeight_ > state.weight_
                            ? std::min(state.targetWeight_, state.weight_ + step)
                            : std::max(state.targetWeight_, state.weight_ - step);
    }
    if (state.finished_)
        return;
    // Repeated each step because a mixer's length follows its parameter, and done before the first
    // Time() so that both ends of the event interval use the same length.
    Measure(state);
    const float before = state.Time();
    const bool first = !state.started_;
    state.started_ = true;
    const float advance = deltaTime * state.Speed;
    // Time is kept as a fraction of the length: 0.1 s of a 2 s clip adds 0.05. A state without
    // length jumps straight to the end it is heading for.
    if (state.length_ > 0.f)
        state.normalized_ += advance / state.length_;
    else if (advance != 0.f)
        state.normalized_ = advance > 0.f ? 1.f : 0.f;
    if (!state.loop_) {
        if (state.Speed >= 0.f && state.normalized_ >= 1.f) {
            state.normalized_ = 1.f;
            // Without movement, at speed 0 or with a deltaTime of 0, a state standing at its end
            // isn't marked finished.
            if (advance > 0.f)
                state.finished_ = true;
        } else if (state.Speed < 0.f && state.normalized_ <= 0.f) {
            state.normalized_ = 0.f;
            state.finished_ = true;
        }
    }
    // A replaced state fading out no longer speaks for the player.
    if (state.clip_ >= 0 && !state.replaced_ && (!Events.empty() || (Set && !Set->Events.empty())))
        FireEvents(state.clip_, before, state.Time(), first);
}

// NeedsBinding notices a different number of clips or another Set. Swapping a clip for another at
// the same count goes unnoticed, so that needs a call to Rebind.
void AnimationPlayer::Bind() {
    bound_ = true;
    boundSet_ = Set.get();
    targets_.Bind(Owner(), ClipCount(),
                  [&](size_t clip) -> const AnimationClip& { return ClipAt(static_cast<int>(clip)); });
    sums_.assign(targets_.Count(), Sum{});
}

void AnimationPlayer::Accumulate(int clip, float normalizedTime, bool loop, float weight) {
    const AnimationClip& definition = ClipAt(clip);
    // Looping keeps the fraction, also when playing backwards: 2.25 becomes 0.25 and -0.25 becomes
    // 0.75.
    const float wrapped =
        loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.f, 1.f);
    const float seconds = wrapped * definition.Duration();
    for (size_t c = 0; c < definition.Curves.size(); ++c) {
        const size_t target = targets_.TargetOf(static_cast<size_t>(clip), c);
        const int channels = targets_[target].channels;
        // The buffers here and in Sum hold four numbers, so a wider target must not get past this.
        if (channels <= 0 || channels > 4)
            continue;
        float values[4] = {0.f, 0.f, 0.f, 0.f};
        definition.Curves[c].Evaluate(seconds, values);
        Sum& sum = sums_[target];
        for (int i = 0; i < channels; ++i)
            sum.value[i] += values[i] * weight;
        // Weight is summed per target, as clips need not drive the same properties.
        sum.weight += weight;
    }
}

void AnimationPlayer::Pose() {
    std::fill(sums_.begin(), sums_.end(), Sum{});
    for (const std::shared_ptr<PlaybackState>& state : states_) {
        if (state->weight_ <= 0.f)
            continue;
        if (state->clip_ >= 0) {
            Accumulate(state->clip_, state->normalized_, state->loop_, state->weight_);
            continue;
        }
        const LinearMixer& mixer = MixerAt(state->mixer_);
        const std::vector<float> weights = WeightsOf(mixer);
        // The clips share one normalised time, so a short and a long one stay in phase. A state at
        // weight 0.5 whose clip has 0.75 of the mix adds that clip at 0.375.
        for (size_t i = 0; i < weights.size(); ++i)
            if (const int clip = FindClip(mixer.Clips[i].Clip); clip >= 0 && weights[i] > 0.f)
                Accumulate(clip, state->normalized_, state->loop_, state->weight_ * weights[i]);
    }
    for (size_t t = 0; t < targets_.Count(); ++t) {
        const CurveTarget& target = targets_[t];
        const Sum& sum = sums_[t];
        const int n = target.property.Channels();
        // A target that no state drives isn't written, so it keeps the value it has.
        if (sum.weight <= 0.f || n != target.channels)
            continue;
        float out[4] = {0.f, 0.f, 0.f, 0.f};
        // Overlapping states can add up to more than 1, so the sum is divided back: 2 at weight
        // 0.9 and 4 at 0.6 give 4.2 / 1.5 = 2.8.
        if (sum.weight >= 1.f) {
            for (int i = 0; i < n; ++i)
                out[i] = sum.value[i] / sum.weight;
        } else {
            // Fading from nothing: the rest of the weight stays with the property's own value.
            target.property.Read(out);
            // sum.value is weighted already, so only the property's value is scaled: 10 with a
            // clip value of 2 at weight 0.25 gives 7.5 + 0.5 = 8.
            for (int i = 0; i < n; ++i)
                out[i] = out[i] * (1.f - sum.weight) + sum.value[i];
        }
        target.property.Write(out);
    }
}

void AnimationPlayer::Update(float deltaTime) {
    if (NeedsBinding())
        Bind();
    // Events may play or stop states while we step them.
    const std::vector<std::shared_ptr<PlaybackState>> snapshot = states_;
    // A state stopped by an earlier one's event is skipped. One started by an event isn't in the
    // snapshot, so it is posed in this update but first stepped in the next.
    for (const std::shared_ptr<PlaybackState>& state : snapshot)
        if (!state->stopped_)
            Step(*state, deltaTime);
    // Only replaced states go; the one fading in may still be at 0.
    std::erase_if(states_,
                  [](const std::shared_ptr<PlaybackState>& s) { return s->replaced_ && s->weight_ <= 0.f; });
    if (!states_.empty() && std::all_of(states_.begin(), states_.end(),
                                        [](const auto& s) { return s->weight_ == s->targetWeight_; }))
        fadeSpeed_ = 0.f;
    // Events fired above may have changed the clips or the Set, and Pose looks targets up by clip
    // index.
    if (NeedsBinding())
        Bind();
    Pose();
}

} // namespace engine
