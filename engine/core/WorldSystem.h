#pragma once

#include "engine/core/SystemOrder.h"

namespace engine {

class World;

// An engine service that takes part in the frame loop (physics, input routing, animation, rendering).
// A World calls its systems at the points of the loop named below, at each point in the fixed order
// of SystemOrder: every system type names its place with `static constexpr int kFrameOrder`.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;

    // Step 1, after the input snapshot.
    virtual void OnFrameBegin(World& world) {}
    // Step 2, once per physics step after OnPhysicsStep handlers: push transforms, step, write back,
    // deliver contacts.
    virtual void OnPhysicsStep(World& world, float fixedDeltaTime) {}
    // Step 3: pointer events.
    virtual void OnInput(World& world) {}
    // Step 6: animators, playback, tweens, particles.
    virtual void OnAdvance(World& world, float deltaTime, float unscaledDeltaTime) {}
    // Step 7, after OnLateUpdate: the camera rig, then layout.
    virtual void OnCameraRig(World& world) {}
    virtual void OnLayout(World& world) {}
    // Step 8; not called headless.
    virtual void OnRender(World& world) {}
    // After deferred destruction, the last thing in a frame.
    virtual void OnFrameEnd(World& world) {}
    // Inside Quit, after OnApplicationQuit and before the scenes are destroyed.
    virtual void OnQuit(World& world) {}
};

} // namespace engine
