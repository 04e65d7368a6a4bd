#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorLayer.h"
#include "engine/core/Asset.h"

#include <string>
#include <vector>

namespace engine {

// What an Animator plays, loaded from content: parameters, layers of states and transitions, and the
// clips the states play.
//     {"type": "AnimatorController",
//      "Parameters": [{"Name": "IsOpened", "Type": "Bool"}],
//      "Layers": [{"Name": "Panel", "States": [{"Name": "PanelOpened"}, {"Name": "PanelClosed"}]}],
//      "Clips": [{"Name": "PanelOpened", "Curves": [...]}, ...]}
// Loading checks the references between them: a state whose clip is missing, a transition to a
// missing state or a condition on a missing parameter fails the load as a content error. A controller
// built in code logs each of them as an error and leaves it out.
class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorLayer> Layers;
    std::vector<AnimationClip> Clips;

    void Reflect(Fields& f) override;
    void Validate(ContentReader& reader) override;
    void OnCreate() override;
    void OnReloaded() override;
    // Animators hold layers, states and clips by position: a reload may change timings, conditions and
    // keys, not which parameters, layers, states, transitions and clips there are.
    std::string ReloadProblem(const Asset& fresh) const override;

    // -1 when absent.
    int FindLayer(const std::string& name) const;
    int FindParameter(const std::string& name) const;
    // The first clip of that name, nullptr when none.
    const AnimationClip* FindClip(const std::string& name) const;
    // Sorts keys, fills in state clips and drops what does not resolve, logging each problem (or
    // handing it to `problems`). Runs on load; call it after building a controller in code.
    void Prepare(std::vector<std::string>* problems = nullptr);

    // The clip each state plays, by layer and state index, -1 for none; filled by Prepare.
    int ClipIndexOf(int layer, int state) const;

private:
    std::vector<std::vector<int>> stateClips_;
};

} // namespace engine
