/*
 * Turns the Definition and a force into a CameraImpulse and hands it to the world's
 * CameraRigSystem. Without a signal or a current world it returns before drawing a seed, so the
 * seed stream does not advance.
 */
#include "engine/camera/ImpulseSource.h"

#include "engine/camera/CameraImpulse.h"
#include "engine/camera/CameraRigSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

ENGINE_COMPONENT(ImpulseSource);

void ImpulseSource::GenerateImpulse(float force) {
    GenerateImpulseAt(GetTransform().Position(), force);
}

void ImpulseSource::GenerateImpulseAt(const glm::vec3& position, float force) {
    World* world = World::CurrentOrNull();
    if (!Definition.RawSignal || !world)
        return;
    // The stream starts at the first impulse sent; changing Seed after that has no effect on this
    // source.
    if (!seeds_)
        seeds_ = Xorshift128::FromSeed(Seed);
    CameraImpulse impulse;
    impulse.signal = Definition.RawSignal;
    impulse.origin = position;
    impulse.amplitude = force * Definition.AmplitudeGain;
    impulse.frequencyGain = Definition.FrequencyGain;
    impulse.duration = Definition.Duration > 0.f ? Definition.Duration : Definition.RawSignal->Duration();
    impulse.dissipationDistance = Definition.DissipationDistance;
    impulse.unscaledTime = Definition.UnscaledTime;
    const TimeState& time = world->GetTime();
    // The start is stamped on the clock that UnscaledTime selects, so age must be measured on that
    // same clock.
    impulse.startTime = impulse.unscaledTime ? time.unscaledTime : time.time;
    impulse.seed = seeds_->NextUInt();
    world->Service<CameraRigSystem>().AddImpulse(std::move(impulse));
}

void ImpulseSource::Reflect(Fields& f) {
    f("Definition", Definition);
    f("Seed", Seed);
}

void ImpulseSource::Operations(OperationTable<ImpulseSource>& table) {
    // The cast picks the overload without arguments.
    table.Add("GenerateImpulse", static_cast<void (ImpulseSource::*)()>(&ImpulseSource::GenerateImpulse));
}

} // namespace engine
