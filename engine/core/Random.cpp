#include "engine/core/Random.h"

#include "engine/core/Errors.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Function-local so that code running during static initialisation already finds it seeded.
Xorshift128& Generator() {
    static Xorshift128 generator = Xorshift128::FromSeed(Random::DefaultSeed);
    return generator;
}

// Uniform in [0, span) for span >= 1, without the bias of a plain modulo (Lemire's multiply and
// reject): the few low products that would favour some results are drawn again.
uint32_t Below(Xorshift128& generator, uint32_t span) {
    uint64_t product = static_cast<uint64_t>(generator.NextUInt()) * span;
    auto low = static_cast<uint32_t>(product);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<uint64_t>(generator.NextUInt()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

} // namespace

Xorshift128::Xorshift128(uint32_t x, uint32_t y, uint32_t z, uint32_t w) : x_(x), y_(y), z_(z), w_(w) {
    if ((x | y | z | w) == 0)
        throw EngineError("xorshift128 state must not be all zeros: the generator would only ever return 0");
}

Xorshift128 Xorshift128::FromSeed(int seed) {
    // y is x * k + 1, so y cannot be zero when x is: no seed gives the all-zero state.
    constexpr uint32_t k = 1812433253u;
    const auto x = static_cast<uint32_t>(seed);
    const uint32_t y = x * k + 1;
    const uint32_t z = y * k + 1;
    const uint32_t w = z * k + 1;
    return Xorshift128(x, y, z, w);
}

uint32_t Xorshift128::NextUInt() {
    const uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
    return w_;
}

Random::State Random::GetState() {
    const Xorshift128& generator = Generator();
    return {generator.X(), generator.Y(), generator.Z(), generator.W()};
}

void Random::SetState(State state) {
    Generator() = Xorshift128(state.x, state.y, state.z, state.w);
}

void Random::InitState(int seed) {
    Generator() = Xorshift128::FromSeed(seed);
}

float Random::ValueFromBits(uint32_t bits) {
    // 23 bits fit a float's mantissa, so every step of the grid is exact and 1 is reached.
    constexpr float top = static_cast<float>((1u << 23) - 1);
    return static_cast<float>(bits >> 9) / top;
}

float Random::Value() {
    return ValueFromBits(Generator().NextUInt());
}

float Random::Range(float min, float max) {
    // std::lerp gives exactly max at 1 and never leaves [min, max]; min + (max - min) * t can round
    // past max.
    return std::lerp(min, max, Value());
}

int Random::Range(int min, int max) {
    if (min == max)
        return min;
    if (min < max) {
        const auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(min + static_cast<int64_t>(Below(Generator(), span)));
    }
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(min) - max);
    return static_cast<int>(min - static_cast<int64_t>(Below(Generator(), span)));
}

glm::vec3 Random::OnUnitSphere() {
    // Archimedes: on a sphere the height is uniform, so a uniform height and angle give a uniform point.
    const float z = Range(-1.f, 1.f);
    const float angle = Value() * 2.f * std::numbers::pi_v<float>;
    const float radius = std::sqrt(std::max(0.f, 1.f - z * z));
    return {radius * std::cos(angle), radius * std::sin(angle), z};
}

glm::vec3 Random::InsideUnitSphere() {
    // Rejection from the cube: uniform by construction, and the accepted length can never exceed 1.
    while (true) {
        const glm::vec3 point(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        if (glm::dot(point, point) <= 1.f)
            return point;
    }
}

// Every World starts from the same generator state, so runs and tests do not depend on what ran before.
ENGINE_ON_LOAD([] { Random::InitState(Random::DefaultSeed); });

} // namespace engine
