#pragma once

#include "engine/camera/CameraImpulse.h"
#include "engine/camera/ShakeSignal.h"
#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class CameraBrain;
class CameraView;
class ImpulseListener;
struct TimeState;

// The camera rig of a World: its enabled views, brains and impulse listeners, and the impulses on
// their way. Each frame, in the camera-rig phase (after late updates, before layout): listeners take
// last frame's shake off, every enabled view updates its pose, every brain picks its live view and
// places its camera, listeners lay this frame's shake on, and impulses that have ended are dropped.
// Views, brains and listeners join while enabled; reached as world.Service<CameraRigSystem>().
class CameraRigSystem final : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::CameraRig;

    void Register(CameraView& view);
    void Unregister(CameraView& view);
    void Register(CameraBrain& brain);
    void Unregister(CameraBrain& brain);
    void Register(ImpulseListener& listener);
    void Unregister(ImpulseListener& listener);

    // Enabled views, in the order they were enabled.
    std::vector<CameraView*> Views() const;

    void AddImpulse(CameraImpulse impulse);
    // Impulses sent and not yet dropped.
    const std::vector<CameraImpulse>& Impulses() const { return impulses_; }
    // The sum of the impulses felt at `position` at `time`.
    ShakeSample ShakeAt(const glm::vec3& position, const TimeState& time) const;

    void OnCameraRig(World& world) override;
    void OnQuit(World& world) override;

private:
    std::vector<Ref<CameraView>> views_;
    std::vector<Ref<CameraBrain>> brains_;
    std::vector<Ref<ImpulseListener>> listeners_;
    std::vector<CameraImpulse> impulses_;
    uint64_t activations_ = 0;
};

} // namespace engine
