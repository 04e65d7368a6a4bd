#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/Random.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

struct ParticleBurst {
    float Time = 0.f; // seconds into each cycle
    int Count = 10;

    void Reflect(Fields& f);
};

enum class ParticleShape { Cone, Sphere };
ENGINE_ENUM_NAMES(ParticleShape, "Cone", "Sphere");

// What happens once a system has stopped and its last particle is gone: Destroy removes its object
// (with its children), so a one-shot effect cleans itself up.
enum class ParticleStopAction { None, Destroy };
ENGINE_ENUM_NAMES(ParticleStopAction, "None", "Destroy");

// Billboard particles simulated on the CPU in world space. A cycle lasts Duration seconds and
// repeats when looping; particles are emitted at RateOverTime per second and in bursts. Stop ends
// emission and lets the living particles finish; isPlaying stays true until the last one is gone.
class ParticleSystem : public Renderer {
public:
    float Duration = 5.f;
    bool Loop = true;
    bool PlayOnAwake = true;
    float StartLifetime = 5.f;
    float StartSpeed = 5.f;
    float StartSize = 1.f;
    Color StartColor = Color::White();
    float GravityModifier = 0.f; // times 9.81 m/s² downwards
    int MaxParticles = 1000;
    float RateOverTime = 10.f;
    std::vector<ParticleBurst> Bursts;
    ParticleShape Shape = ParticleShape::Cone;
    float ShapeAngle = 25.f; // the cone's half angle around the transform's +z, degrees
    float ShapeRadius = 0.f; // particles start this far from the centre at most
    bool ColorOverLifetimeEnabled = false;
    Gradient ColorOverLifetime;
    bool ColorBySpeedEnabled = false;
    Gradient ColorBySpeed;
    float ColorBySpeedMin = 0.f; // speed that reads the gradient at 0
    float ColorBySpeedMax = 1.f; // speed that reads it at 1
    bool Additive = false;
    int RandomSeed = 0; // 0: a seed of its own from the instance id
    ParticleStopAction StopAction = ParticleStopAction::None;

    void Play();
    // Stops emitting; with `clear` the living particles go too.
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    bool NeedsAdvance() const override { return true; }
    void Advance(float deltaTime, bool drawn = true) override;
    Bounds WorldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    const Material& DefaultMaterial() const override;
    void OnEnable() override;
    void Reflect(Fields& f) override;

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
        Color color;
    };
    const std::vector<Particle>& Particles() const { return particles_; }

private:
    void EmitOne();
    float NextFloat();
    void RunCycle(float from, float to);
    // Called where playing ends: applies the stop action.
    void Finished();

    std::vector<Particle> particles_;
    Xorshift128 random_{1, 2, 3, 4};
    bool seeded_ = false;
    bool drawn_ = true; // as the last advance was told
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.f;
    float emitDebt_ = 0.f;
};

} // namespace engine
