/*
 * Runs the camera phase over the registered views, brains and impulse listeners, and holds the
 * impulses under way. The order of the steps matters: views update their poses before brains read
 * them, and brains place the cameras before listeners apply a shake. Components join and leave
 * through Register and Unregister, and the lists hold Refs, so an entry may outlive its object
 * until a sweep removes it.
 */
#include "engine/camera/CameraRigSystem.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraView.h"
#include "engine/camera/ImpulseListener.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {
namespace {

// Registering twice leaves one entry, so a component is not run twice in a phase.
template <class T> void AddOnce(std::vector<Ref<T>>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end())
        list.emplace_back(&item);
}

// Also sweeps out entries whose object is gone, whichever item is being removed.
template <class T> void RemoveWithGone(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r == &item || !r; });
}

// Handlers may enable, disable or destroy rig components while the phase runs: work on a copy and skip
// what dropped out.
template <class T> std::vector<T*> Live(const std::vector<Ref<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const Ref<T>& r : list)
        if (T* item = r.Get(); item && item->IsActiveAndEnabled() && !item->IsMarkedForDestruction())
            out.push_back(item);
    return out;
}

} // namespace

void CameraRigSystem::Register(CameraView& view) {
    // Renewed even if the view is already listed, so the latest to register wins a tie of
    // priority.
    view.activationOrder_ = ++activations_;
    AddOnce(views_, view);
}

void CameraRigSystem::Unregister(CameraView& view) {
    RemoveWithGone(views_, view);
}
void CameraRigSystem::Register(CameraBrain& brain) {
    AddOnce(brains_, brain);
}
void CameraRigSystem::Unregister(CameraBrain& brain) {
    RemoveWithGone(brains_, brain);
}
void CameraRigSystem::Register(ImpulseListener& listener) {
    AddOnce(listeners_, listener);
}
void CameraRigSystem::Unregister(ImpulseListener& listener) {
    RemoveWithGone(listeners_, listener);
}

std::vector<CameraView*> CameraRigSystem::Views() const {
    return Live(views_);
}

void CameraRigSystem::AddImpulse(CameraImpulse impulse) {
    // An impulse without a signal or with no positive duration could never be felt, so it is not
    // stored.
    if (impulse.signal && impulse.duration > 0.f)
        impulses_.push_back(std::move(impulse));
}

ShakeSample CameraRigSystem::ShakeAt(const glm::vec3& position, const TimeState& time) const {
    ShakeSample sum;
    // Shakes add up with no upper limit; an ended impulse adds nothing.
    for (const CameraImpulse& impulse : impulses_)
        sum += impulse.SampleAt(position, time);
    return sum;
}

void CameraRigSystem::OnCameraRig(World& world) {
    const TimeState& time = world.GetTime();
    // Live is called afresh for each group, so a component disabled by an earlier step is left out
    // of the later ones.
    for (ImpulseListener* listener : Live(listeners_))
        world.Invoke(*listener, "Restore", [&] { listener->Restore(); });

    const std::vector<CameraView*> views = Live(views_);
    for (CameraView* view : views)
        world.Invoke(*view, "UpdatePose", [&] { view->UpdatePose(time.deltaTime); });

    for (CameraBrain* brain : Live(brains_))
        world.Invoke(*brain, "Drive", [&] { brain->Drive(views, time.deltaTime, time.unscaledDeltaTime); });

    // The position is read after the brains have run, so distance fading uses where the listener
    // is this frame.
    for (ImpulseListener* listener : Live(listeners_))
        world.Invoke(*listener, "Apply",
                     [&] { listener->Apply(ShakeAt(listener->GetTransform().Position(), time)); });

    std::erase_if(impulses_, [&](const CameraImpulse& impulse) { return impulse.Ended(time); });
}

void CameraRigSystem::OnQuit(World&) {
    impulses_.clear();
}

} // namespace engine
