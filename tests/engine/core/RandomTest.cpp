#include "engine/core/Random.h"

#include "engine/core/Errors.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace engine {
namespace {

// The generator is global; every test leaves it as it found it.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = Random::GetState(); }
    void TearDown() override { Random::SetState(saved_); }

    // A state whose next output is `output`. With w = 0 the step yields t ^ (t >> 8) where
    // t = x ^ (x << 11); both xorshifts are inverted here.
    static Random::State StateYielding(uint32_t output) {
        const uint32_t t = output ^ (output >> 8) ^ (output >> 16) ^ (output >> 24);
        const uint32_t x = t ^ (t << 11) ^ (t << 22);
        return {x, 1, 1, 0};
    }

    Random::State saved_{};
};

TEST(Xorshift128Test, MatchesMarsagliasSequence) {
    // Marsaglia's published starting state and the first outputs of his xor128.
    Xorshift128 generator(123456789u, 362436069u, 521288629u, 88675123u);
    const std::array<uint32_t, 5> expected{3701687786u, 458299110u, 2500872618u, 3633119408u, 516391518u};
    for (uint32_t value : expected)
        EXPECT_EQ(generator.NextUInt(), value);
}

TEST(Xorshift128Test, IsAValueTypeAndRejectsTheStuckState) {
    Xorshift128 original = Xorshift128::FromSeed(42);
    original.NextUInt();
    Xorshift128 copy = original;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(copy.NextUInt(), original.NextUInt());

    EXPECT_THROW(Xorshift128(0, 0, 0, 0), EngineError);
    EXPECT_NO_THROW(Xorshift128(0, 0, 0, 1));
}

TEST(Xorshift128Test, EverySeedGivesItsOwnLiveStream) {
    const std::array<int, 6> seeds{0, 1, -1, 2, INT_MIN, INT_MAX};
    std::set<std::vector<uint32_t>> streams;
    for (int seed : seeds) {
        Xorshift128 generator = Xorshift128::FromSeed(seed);
        EXPECT_NE(generator.X() | generator.Y() | generator.Z() | generator.W(), 0u) << "seed " << seed;
        std::vector<uint32_t> stream;
        for (int i = 0; i < 8; ++i)
            stream.push_back(generator.NextUInt());
        EXPECT_NE(std::count(stream.begin(), stream.end(), 0u), 8) << "seed " << seed;
        streams.insert(stream);
    }
    EXPECT_EQ(streams.size(), seeds.size());
}

TEST_F(RandomTest, RestoredStateReplaysTheSameDraws) {
    auto draw = [] {
        std::vector<float> values;
        for (int i = 0; i < 20; ++i) {
            values.push_back(Random::Value());
            values.push_back(static_cast<float>(Random::Range(-1000, 1000)));
            values.push_back(Random::Range(-5.f, 5.f));
            values.push_back(Random::OnUnitSphere().x);
            values.push_back(Random::InsideUnitSphere().y);
        }
        return values;
    };

    Random::InitState(7);
    const Random::State state = Random::GetState();
    const std::vector<float> first = draw();
    EXPECT_NE(Random::GetState(), state);
    Random::SetState(state);
    EXPECT_EQ(draw(), first);

    Random::InitState(7);
    EXPECT_EQ(Random::GetState(), state);
    Random::InitState(8);
    EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, SettingTheAllZeroStateFailsAndKeepsTheGenerator) {
    Random::InitState(3);
    const Random::State before = Random::GetState();
    EXPECT_THROW(Random::SetState({0, 0, 0, 0}), EngineError);
    EXPECT_EQ(Random::GetState(), before);
}

TEST_F(RandomTest, ValueFromBitsSpansTheClosedUnitInterval) {
    EXPECT_EQ(Random::ValueFromBits(0u), 0.f);
    EXPECT_EQ(Random::ValueFromBits(0xFFFFFFFFu), 1.f);
    // Only the top bits count: the low ones are the generator's weakest.
    EXPECT_EQ(Random::ValueFromBits(0x1FFu), 0.f);
    EXPECT_NEAR(Random::ValueFromBits(0x80000000u), 0.5f, 1e-6f);
    EXPECT_LT(Random::ValueFromBits(0xFFFFFDFFu), 1.f);
    EXPECT_GT(Random::ValueFromBits(0x00000200u), 0.f);

    // Value() applies exactly this conversion to the next output.
    Random::InitState(11);
    const Random::State state = Random::GetState();
    Xorshift128 twin(state.x, state.y, state.z, state.w);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Random::Value(), Random::ValueFromBits(twin.NextUInt()));
}

TEST_F(RandomTest, FloatRangeIncludesBothBoundsAndNeverLeavesThem) {
    struct Case {
        float min, max;
    };
    // (0.1, 0.7) and (1e-7, 1e7) are pairs where min + (max - min) * 1 rounds past max.
    const std::array<Case, 7> cases{{
        {0.f, 1.f},
        {0.1f, 0.7f},
        {-2.5f, -0.5f},
        {1e-7f, 1e7f},
        {3.f, 3.f},
        {5.f, -5.f},
        {-FLT_MAX, FLT_MAX},
    }};
    for (uint32_t output : {0u, 0xFFFFFFFFu}) {
        const Random::State s = StateYielding(output);
        ASSERT_EQ(Xorshift128(s.x, s.y, s.z, s.w).NextUInt(), output);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        Random::SetState(StateYielding(0u));
        EXPECT_EQ(Random::Range(c.min, c.max), c.min);
        Random::SetState(StateYielding(0xFFFFFFFFu));
        EXPECT_EQ(Random::Range(c.min, c.max), c.max);

        const float lo = std::min(c.min, c.max);
        const float hi = std::max(c.min, c.max);
        Random::InitState(5);
        for (int i = 0; i < 2000; ++i) {
            const float value = Random::Range(c.min, c.max);
            ASSERT_GE(value, lo);
            ASSERT_LE(value, hi);
        }
    }
    Random::SetState(StateYielding(0xFFFFFFFFu));
    EXPECT_EQ(Random::Value(), 1.f);
    Random::SetState(StateYielding(0u));
    EXPECT_EQ(Random::Value(), 0.f);
}

TEST_F(RandomTest, IntRangeExcludesMaxAndHandlesEqualAndSwappedBounds) {
    struct Case {
        int min, max;
        int lo, hi; // every result must lie in [lo, hi]
    };
    const std::array<Case, 10> cases{{
        {0, 10, 0, 9},
        {-5, 5, -5, 4},
        {0, 1, 0, 0},
        {3, 3, 3, 3},
        {-3, -3, -3, -3},
        {1, 0, 1, 1},
        {10, 0, 1, 10},
        {-1, -10, -9, -1},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX},
    }};
    Random::InitState(9);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        bool belowMiddle = false;
        bool aboveMiddle = false;
        const double middle = (static_cast<double>(c.lo) + c.hi) / 2;
        for (int i = 0; i < 2000; ++i) {
            const int value = Random::Range(c.min, c.max);
            ASSERT_GE(value, c.lo);
            ASSERT_LE(value, c.hi);
            seen.insert(value);
            belowMiddle = belowMiddle || value < middle;
            aboveMiddle = aboveMiddle || value > middle;
        }
        const int64_t width = static_cast<int64_t>(c.hi) - c.lo + 1;
        if (width <= 20) {
            EXPECT_EQ(static_cast<int64_t>(seen.size()), width) << "some value in the range was never drawn";
        } else {
            EXPECT_TRUE(belowMiddle && aboveMiddle) << "the draws cover only one half of the range";
        }
    }
}

TEST_F(RandomTest, IntRangeHasNoModuloBias) {
    // With a span of 3 * 2^30, taking the output modulo the span makes the first 2^30 results twice as
    // likely as the rest: half the draws instead of a third.
    const int min = INT_MIN;
    const int max = static_cast<int>(INT_MIN + 3LL * (1LL << 30));
    const int firstThirdEnd = INT_MIN + (1 << 30);
    Random::InitState(13);
    constexpr int Draws = 30000;
    int inFirstThird = 0;
    for (int i = 0; i < Draws; ++i)
        inFirstThird += Random::Range(min, max) < firstThirdEnd ? 1 : 0;
    EXPECT_NEAR(static_cast<double>(inFirstThird) / Draws, 1.0 / 3.0, 0.02);
}

TEST_F(RandomTest, PointsOnTheUnitSphereAreUniform) {
    // Uniform on a sphere means each coordinate is uniform in [-1, 1] (Archimedes), so half of the
    // points have |c| < 0.5 on every axis; a normalised cube sample or a pole-heavy one does not.
    Random::InitState(21);
    constexpr int Draws = 20000;
    glm::dvec3 sum(0.0);
    glm::ivec3 nearEquator(0);
    for (int i = 0; i < Draws; ++i) {
        const glm::vec3 p = Random::OnUnitSphere();
        ASSERT_NEAR(glm::length(p), 1.f, 1e-5f);
        sum += glm::dvec3(p);
        nearEquator += glm::ivec3(glm::lessThan(glm::abs(p), glm::vec3(0.5f)));
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(sum[axis] / Draws, 0.0, 0.02) << "axis " << axis;
        EXPECT_NEAR(static_cast<double>(nearEquator[axis]) / Draws, 0.5, 0.02) << "axis " << axis;
    }
}

TEST_F(RandomTest, PointsInsideTheUnitSphereFillItUniformly) {
    // Uniform in the ball: the inner ball of radius 0.5 holds an eighth of the volume. A radius drawn
    // uniformly instead of as a cube root would put half the points there.
    Random::InitState(34);
    constexpr int Draws = 20000;
    glm::dvec3 sum(0.0);
    int inner = 0;
    for (int i = 0; i < Draws; ++i) {
        const glm::vec3 p = Random::InsideUnitSphere();
        ASSERT_LE(glm::length(p), 1.f);
        sum += glm::dvec3(p);
        inner += glm::length(p) < 0.5f ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(inner) / Draws, 0.125, 0.01);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(sum[axis] / Draws, 0.0, 0.02) << "axis " << axis;
}

} // namespace
} // namespace engine
