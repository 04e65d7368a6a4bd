#pragma once

#include <cstdint>
#include <glm/glm.hpp>

namespace engine {

// Marsaglia's xorshift128: four words of state, period 2^128 - 1. A value type, so a system that needs
// its own reproducible stream can keep one apart from the global generator. The all-zero state is a
// fixed point (it yields zeros forever) and is never accepted.
class Xorshift128 {
public:
    // Throws EngineError when all four words are zero.
    Xorshift128(uint32_t x, uint32_t y, uint32_t z, uint32_t w);
    // Spreads the seed over the four words; never all zero, whatever the seed.
    static Xorshift128 FromSeed(int seed);

    uint32_t NextUInt();

    uint32_t X() const { return x_; }
    uint32_t Y() const { return y_; }
    uint32_t Z() const { return z_; }
    uint32_t W() const { return w_; }
    bool operator==(const Xorshift128&) const = default;

private:
    uint32_t x_;
    uint32_t y_;
    uint32_t z_;
    uint32_t w_;
};

// The engine's one global generator. Its state can be saved and put back to replay a sequence.
class Random {
public:
    struct State {
        uint32_t x, y, z, w;
        bool operator==(const State&) const = default;
    };

    // The generator starts as if InitState(DefaultSeed) had been called.
    static constexpr int DefaultSeed = 0;

    static State GetState();
    // Throws EngineError for the all-zero state.
    static void SetState(State state);
    static void InitState(int seed);

    // In [0, 1], both ends included.
    static float Value();
    // In [min, max], both ends included; the bounds may come in either order.
    static float Range(float min, float max);
    // In [min, max): max is excluded. Equal bounds give that bound; for min > max the result is in
    // (max, min].
    static int Range(int min, int max);
    // Uniform on the sphere of radius 1.
    static glm::vec3 OnUnitSphere();
    // Uniform in the ball of radius 1, its surface included.
    static glm::vec3 InsideUnitSphere();

    // The conversion Value() applies to one output of the generator: the top 23 bits scaled so that
    // 0 maps to 0 and all ones to exactly 1, on an evenly spaced grid.
    static float ValueFromBits(uint32_t bits);
};

} // namespace engine
