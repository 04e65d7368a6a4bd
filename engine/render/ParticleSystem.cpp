/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Advance ages, moves and
 * removes the living ones, then walks the elapsed time through one or more cycles, where RunCycle
 * emits by rate and by burst; Collect reads the same particle list to fill the queue. Two flags
 * steer this: emitting_ says that cycles still run, playing_ that the effect has not ended. Play
 * sets both, and Finished clears playing_ once emission is over and the list is empty, which is
 * also when the stop action applies.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

void ParticleBurst::Reflect(Fields& f) {
    f("Time", Time);
    f("Count", Count);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Runs on every enable, but Play returns early while still emitting, so the current cycle is
    // not restarted.
    if (PlayOnAwake)
        Play();
}

void ParticleSystem::Play() {
    if (emitting_)
        return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.f;
    emitDebt_ = 0.f;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    if (clear)
        particles_.clear();
    // Living particles keep the system playing, even if they came from Emit without Play, so that
    // the Advance that removes the last one applies the stop action.
    if (particles_.empty())
        Finished();
    else
        playing_ = true;
}

void ParticleSystem::Clear() {
    particles_.clear();
    if (!emitting_)
        Finished();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

float ParticleSystem::NextFloat() {
    // Seeding waits for the first draw, so a RandomSeed set before then counts; a later change has
    // no effect, and Play continues the sequence.
    if (!seeded_) {
        seeded_ = true;
        random_ = Xorshift128::FromSeed(RandomSeed != 0 ? RandomSeed : static_cast<int>(InstanceId()));
    }
    return Random::ValueFromBits(random_.NextUInt());
}

void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= MaxParticles)
        return;
    // Undrawn, a particle is only its lifetime, which is all that decides when the effect ends.
    if (!drawn_) {
        // The lower limit on lifetime keeps Collect's age / lifetime from dividing by zero.
        particles_.push_back(
            {glm::vec3(0.f), glm::vec3(0.f), 0.f, std::max(StartLifetime, 1e-4f), StartSize, StartColor});
        return;
    }
    const Transform& t = GetTransform();
    glm::vec3 direction;
    glm::vec3 offset(0.f);
    if (Shape == ParticleShape::Sphere) {
        // Uniform on the sphere: z uniform in [-1, 1], angle uniform.
        const float z = NextFloat() * 2.f - 1.f, phi = NextFloat() * glm::two_pi<float>();
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        direction = {r * std::cos(phi), r * std::sin(phi), z};
        offset = direction * (ShapeRadius * NextFloat());
    } else {
        const float cosMax = std::cos(glm::radians(std::clamp(ShapeAngle, 0.f, 180.f)));
        // A cosine uniform between cosMax and 1 spreads directions evenly over the cone's cap. At
        // 60 degrees cosMax is 0.5, so a draw of 0.5 gives z = 0.75, about 41 degrees off the
        // axis.
        const float z = 1.f - NextFloat() * (1.f - cosMax), phi = NextFloat() * glm::two_pi<float>();
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        direction = t.Rotation() * glm::vec3(r * std::cos(phi), r * std::sin(phi), z);
        // The square root spreads starts evenly over the disc: a draw of 0.25 gives half the
        // radius, within which a quarter of the area lies.
        const float radius = ShapeRadius * std::sqrt(NextFloat()), angle = NextFloat() * glm::two_pi<float>();
        offset = t.Rotation() * glm::vec3(radius * std::cos(angle), radius * std::sin(angle), 0.f);
    }
    particles_.push_back({t.Position() + offset, direction * StartSpeed, 0.f, std::max(StartLifetime, 1e-4f),
                          StartSize, StartColor});
}

void ParticleSystem::RunCycle(float from, float to) {
    // Fractions carry over between steps: at 10 per second and 0.016 s steps the debt grows by
    // 0.16, so the seventh step reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += RateOverTime * (to - from);
    // A little slack so that rates summing to a whole number over float steps emit it.
    const int due = static_cast<int>(std::floor(emitDebt_ + 1e-4f));
    if (due > 0) {
        emitDebt_ = std::max(0.f, emitDebt_ - static_cast<float>(due));
        Emit(due);
    }
    // Steps include their start but not their end, so a burst on a frame boundary fires once. The
    // last step includes its end too, or a burst at exactly Duration would be lost.
    const bool lastOfCycle = to >= Duration;
    for (const ParticleBurst& b : Bursts)
        if (b.Time >= from && (b.Time < to || (lastOfCycle && b.Time <= Duration)))
            Emit(b.Count);
}

void ParticleSystem::Advance(float deltaTime, bool drawn) {
    if (deltaTime <= 0.f)
        return;
    drawn_ = drawn;
    const float gravity = -9.81f * GravityModifier;
    for (Particle& p : particles_) {
        p.age += deltaTime;
        if (!drawn)
            continue;
        p.velocity.y += gravity * deltaTime;
        p.position += p.velocity * deltaTime;
    }
    // Removal comes before emission, which frees places under MaxParticles and lets new particles
    // start at age 0, unmoved until the next Advance.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const float duration = std::max(Duration, 1e-3f);
    float remaining = deltaTime;
    // A frame may run past the end of a cycle; the rest of it belongs to the next cycle.
    for (int cycles = 0; emitting_ && remaining > 0.f && cycles < 1000; ++cycles) {
        // With a duration of 1, a time of 0.9 and a frame of 0.3, the first step is 0.1 and the
        // next cycle gets 0.2. The loop's limit of 1000 bounds the work when the frame is huge
        // next to the duration.
        const float step = std::min(remaining, duration - time_);
        RunCycle(time_, time_ + step);
        time_ += step;
        remaining -= step;
        if (time_ >= duration) {
            if (Loop) {
                time_ = 0.f;
            } else {
                time_ = duration;
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty())
        Finished();
}

void ParticleSystem::Finished() {
    // An idle system comes here on each Advance, so the old flag makes the stop action apply only
    // when playing really ends.
    const bool wasPlaying = playing_;
    playing_ = false;
    if (wasPlaying && StopAction == ParticleStopAction::Destroy)
        Destroy(&Owner());
}

Bounds ParticleSystem::WorldBounds() const {
    if (particles_.empty())
        return {};
    // Starts from a particle rather than a default box, which would pull the world origin into the
    // bounds.
    Bounds b{particles_.front().position, particles_.front().position};
    for (const Particle& p : particles_) {
        b.min = glm::min(b.min, p.position - glm::vec3(p.size * 0.5f));
        b.max = glm::max(b.max, p.position + glm::vec3(p.size * 0.5f));
    }
    return b;
}

void ParticleSystem::Collect(RenderQueue& queue, const RenderView& view) {
    if (particles_.empty())
        return;
    const glm::vec4 tint = DrawMaterial().color().ToVec4();
    const float speedRange = ColorBySpeedMax - ColorBySpeedMin;
    // The whole system sorts as one batch, by the distance of its transform from the camera; its
    // particles are not sorted among themselves.
    queue.BeginDynamic(glm::length(GetTransform().Position() - view.position), SortingOrder,
                       Additive ? BlendMode::Additive : BlendMode::Alpha);
    const float shape = static_cast<float>(VertexShape::Disc);
    for (const Particle& p : particles_) {
        glm::vec4 color = p.color.ToVec4() * tint;
        if (ColorOverLifetimeEnabled)
            color *= ColorOverLifetime.Evaluate(p.age / p.lifetime).ToVec4();
        if (ColorBySpeedEnabled) {
            // With a range of 2 to 6, a speed of 3 reads the gradient at 0.25; an empty range
            // reads it at 0 instead of dividing by zero.
            const float s =
                speedRange != 0.f ? (glm::length(p.velocity) - ColorBySpeedMin) / speedRange : 0.f;
            color *= ColorBySpeed.Evaluate(s).ToVec4();
        }
        const glm::vec3 r = view.right * (p.size * 0.5f), u = view.up * (p.size * 0.5f);
        queue.AddQuad({p.position - r - u, color, {-1, -1}, shape},
                      {p.position + r - u, color, {1, -1}, shape}, {p.position + r + u, color, {1, 1}, shape},
                      {p.position - r + u, color, {-1, 1}, shape});
    }
}

const Material& ParticleSystem::DefaultMaterial() const {
    static const Material particles(Material::kParticles);
    return particles;
}

void ParticleSystem::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("Duration", Duration);
    f("Loop", Loop);
    f("PlayOnAwake", PlayOnAwake);
    f("StartLifetime", StartLifetime);
    f("StartSpeed", StartSpeed);
    f("StartSize", StartSize);
    f("StartColor", StartColor);
    f("GravityModifier", GravityModifier);
    f("MaxParticles", MaxParticles);
    f("RateOverTime", RateOverTime);
    f("Bursts", Bursts);
    f("Shape", Shape);
    f("ShapeAngle", ShapeAngle);
    f("ShapeRadius", ShapeRadius);
    f("ColorOverLifetimeEnabled", ColorOverLifetimeEnabled);
    f("ColorOverLifetime", ColorOverLifetime);
    f("ColorBySpeedEnabled", ColorBySpeedEnabled);
    f("ColorBySpeed", ColorBySpeed);
    f("ColorBySpeedMin", ColorBySpeedMin);
    f("ColorBySpeedMax", ColorBySpeedMax);
    f("Additive", Additive);
    f("RandomSeed", RandomSeed);
    f("StopAction", StopAction);
}

ENGINE_COMPONENT(ParticleSystem);

} // namespace engine
