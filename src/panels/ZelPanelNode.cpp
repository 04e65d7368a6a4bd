/*
 * Finds a panel's opening and closing clips and poses its animator at the node's simulated time.
 * OpeningClip ties the cached clips to the current controller and drops them when another one
 * appears; ClosingClip builds on it, and IsMirrored on ClosingClip. SamplePanelAnimator then turns
 * the chosen clip and time into one posed frame.
 */
#include "src/panels/ZelPanelNode.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

namespace arcade {

void ZelPanelNode::ResetClips() {
    openingAnimation = closingAnimation = nullptr;
    clipsController = nullptr;
    alreadySearched = false;
}

const AnimationClip* ZelPanelNode::OpeningClip() {
    Animator* animator = Panel ? Panel->GetAnimator() : nullptr;
    if (!animator || !animator->Controller)
        return nullptr;
    if (clipsController != animator->Controller.get()) {
        ResetClips();
        clipsController = animator->Controller.get();
    }
    if (!openingAnimation)
        openingAnimation = animator->FindClip(openingAnimationName);
    return openingAnimation;
}

const AnimationClip* ZelPanelNode::ClosingClip() {
    const AnimationClip* opening = OpeningClip();
    if (!opening)
        return nullptr;
    // Searched once per controller, found or not: a missing closing clip is a normal answer that
    // makes the panel mirrored.
    if (!alreadySearched) {
        closingAnimation = Panel->GetAnimator()->FindClip(closingAnimationName);
        alreadySearched = true;
    }
    return ForceMirrored || !closingAnimation ? opening : closingAnimation;
}

bool ZelPanelNode::IsMirrored() {
    // Called for its side effect: it fills closingAnimation, which would still be null before the
    // first search.
    ClosingClip();
    return ForceMirrored || !closingAnimation;
}

const AnimationClip* ZelPanelNode::ActiveClip() { return InOpeningState() ? OpeningClip() : ClosingClip(); }

void ZelPanelNode::SamplePanelAnimator(bool force) {
    if (!Panel)
        return;
    Animator* animator = Panel->GetAnimator();
    if (!animator)
        return;
    if (!force && std::abs(previousSampleTime - simulatedTime) < SMALL_NUMBER)
        return;
    previousSampleTime = simulatedTime;

    const AnimationClip* clip = ActiveClip();
    const int layer = animator->GetLayerIndex(ZelPanel::PANEL_LAYER);
    if (!clip || layer < 0)
        return;
    // At simulated time 0.8 a closing panel with its own clip samples that clip at 0.2, while a
    // mirrored one samples the opening clip at 0.8.
    float t = std::clamp(simulatedTime, 0.f, 1.f);
    const bool closingState = IsClosed() || IsClosing() || IsWaitingToClose();
    const bool mirrored = IsMirrored();
    // The closing clip runs forward while the simulated time falls; a mirrored panel plays its opening
    // clip backwards instead.
    if (!mirrored && closingState)
        t = 1.f - t;
    const std::string& state = InOpeningState() || mirrored ? openingAnimationName : closingAnimationName;
    animator->Play(state, layer, t);
    animator->Update(Time::deltaTime());
    animator->Stop();
}

} // namespace arcade
