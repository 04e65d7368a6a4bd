/*
 * Turns loaded controller data into something an animator can run by index. Prepare does the work:
 * it drops curves and transitions that cannot be used and fills stateClips_, the table from layer
 * and state to clip index that ClipIndexOf reads. Validate runs it to collect the problems into
 * one failure message, while OnCreate and OnReloaded run it to log them and carry on. Until
 * Prepare has run, ClipIndexOf answers -1.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/ClipShape.h"
#include "engine/core/ContentReader.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace engine {

ENGINE_ASSET(AnimatorController);

void AnimatorController::Reflect(Fields& f) {
    f("Parameters", Parameters);
    f("Layers", Layers);
    f("Clips", Clips);
}

// Prepare edits the controller even when it is asked for problems, so the curves and transitions
// it reports are already gone when this returns. Two problems a and b reach the reader as "a; b".
void AnimatorController::Validate(ContentReader& reader) {
    std::vector<std::string> problems;
    Prepare(&problems);
    if (problems.empty())
        return;
    std::string text = problems.front();
    for (size_t i = 1; i < problems.size(); ++i)
        text += "; " + problems[i];
    reader.Fail(text);
}

void AnimatorController::OnCreate() {
    Prepare();
}

void AnimatorController::OnReloaded() {
    Prepare();
}

std::string AnimatorController::ReloadProblem(const Asset& fresh) const {
    const auto& other = static_cast<const AnimatorController&>(fresh);
    // Animators hold layers, states and parameters by position, so counts, names and order must
    // stay. Speeds, weights, durations and conditions are not compared and may change. Sizes are
    // tested first to keep the indexing of other in bounds.
    if (Parameters.size() != other.Parameters.size())
        return "the number of parameters changed";
    for (size_t p = 0; p < Parameters.size(); ++p)
        if (Parameters[p].Name != other.Parameters[p].Name || Parameters[p].Type != other.Parameters[p].Type)
            return "parameter '" + Parameters[p].Name + "' changed its name or type";
    if (Layers.size() != other.Layers.size())
        return "the number of layers changed";
    for (size_t l = 0; l < Layers.size(); ++l) {
        const AnimatorLayer& a = Layers[l];
        const AnimatorLayer& b = other.Layers[l];
        if (a.Name != b.Name || a.States.size() != b.States.size() || a.AnyState.size() != b.AnyState.size())
            return "layer '" + a.Name + "' changed its name, states or transitions";
        for (size_t s = 0; s < a.States.size(); ++s)
            if (a.States[s].Name != b.States[s].Name || a.States[s].Clip != b.States[s].Clip ||
                a.States[s].Transitions.size() != b.States[s].Transitions.size())
                return "state '" + a.States[s].Name + "' of layer '" + a.Name +
                       "' changed its name, clip or transitions";
    }
    return ClipShapeChange(Clips, other.Clips);
}

int AnimatorController::FindLayer(const std::string& name) const {
    for (size_t i = 0; i < Layers.size(); ++i)
        if (Layers[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < Parameters.size(); ++i)
        if (Parameters[i].Name == name)
            return static_cast<int>(i);
    return -1;
}

const AnimationClip* AnimatorController::FindClip(const std::string& name) const {
    for (const AnimationClip& clip : Clips)
        if (clip.Name == name)
            return &clip;
    return nullptr;
}

// A position out of range and a state without a clip both give -1, so callers need one test for
// either.
int AnimatorController::ClipIndexOf(int layer, int state) const {
    if (layer < 0 || state < 0 || static_cast<size_t>(layer) >= stateClips_.size() ||
        static_cast<size_t>(state) >= stateClips_[static_cast<size_t>(layer)].size())
        return -1;
    return stateClips_[static_cast<size_t>(layer)][static_cast<size_t>(state)];
}

void AnimatorController::Prepare(std::vector<std::string>* problems) {
    const std::string where = Path().empty() ? "animator controller" : "animator controller '" + Path() + "'";
    // With a list the problem is collected for Validate; without one it is logged, together with
    // what is done about it.
    auto report = [&](const std::string& problem, const std::string& consequence) {
        if (problems)
            problems->push_back(problem);
        else
            Log::Error(where + ", " + problem + "; " + consequence, this);
    };
    for (AnimationClip& clip : Clips)
        std::erase_if(clip.Curves, [&](AnimationCurve& curve) {
            const std::string problem = curve.Prepare();
            if (!problem.empty())
                report("clip '" + clip.Name + "': " + problem, "the curve is left out");
            return !problem.empty();
        });

    // Dropping these lets TryTransitions pass FindState's result to Start unchecked. Only the
    // first problem of a transition is reported, and the target is tested before the conditions.
    auto dropBadTransitions = [&](AnimatorLayer& layer, std::vector<AnimatorTransition>& transitions,
                                  const std::string& from) {
        std::erase_if(transitions, [&](const AnimatorTransition& t) {
            std::string problem;
            if (layer.FindState(t.To) < 0)
                problem = "goes to '" + t.To + "', which is no state of the layer";
            for (const AnimatorCondition& c : t.Conditions)
                if (problem.empty() && FindParameter(c.Parameter) < 0)
                    problem = "tests '" + c.Parameter + "', which is no parameter";
            if (!problem.empty())
                report("layer '" + layer.Name + "': a transition from " + from + " " + problem,
                       "it is left out");
            return !problem.empty();
        });
    };

    // Reset in full, since the rows are appended to below and Prepare can run more than once on
    // the same controller.
    stateClips_.assign(Layers.size(), {});
    for (size_t l = 0; l < Layers.size(); ++l) {
        AnimatorLayer& layer = Layers[l];
        for (AnimatorState& state : layer.States) {
            if (state.Clip.empty())
                state.Clip = state.Name;
            int index = -1;
            for (size_t c = 0; c < Clips.size() && index < 0; ++c)
                if (Clips[c].Name == state.Clip)
                    index = static_cast<int>(c);
            if (index < 0)
                report("layer '" + layer.Name + "': state '" + state.Name + "' plays clip '" + state.Clip +
                           "', which the controller does not have",
                       "the state shows nothing");
            // Pushed even at -1 to keep the row aligned with States: if Idle and Run have clips 0
            // and 1 and Walk between them has none, the row is 0, -1, 1.
            stateClips_[l].push_back(index);
            dropBadTransitions(layer, state.Transitions, "'" + state.Name + "'");
        }
        dropBadTransitions(layer, layer.AnyState, "any state");
        if (!layer.DefaultState.empty() && layer.FindState(layer.DefaultState) < 0) {
            report("layer '" + layer.Name + "': the default state '" + layer.DefaultState +
                       "' is no state of the layer",
                   "the first state is used");
            // Cleared so that another Prepare does not report it again; EnsureRuntime falls back
            // to the first state.
            layer.DefaultState.clear();
        }
    }
}

} // namespace engine
