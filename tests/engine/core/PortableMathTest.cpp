/*
 * Checks the PortableMath functions for accuracy, for special values and for identical bits across
 * builds. Sweep supplies evenly spaced inputs, the functions are called directly or through the C
 * library's names, and long double results serve as the exact values. UlpError turns a difference
 * into float steps, and the tests keep the worst one to hold against a bound. The table from
 * UnaryFunctions feeds both the accuracy test and the final digest, so a change to its rows or
 * ranges affects both.
 */
#include "engine/core/PortableMath.h"

#include "engine/core/BitCast.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace pm = PortableMath;

// One function in three forms: the library name called with a float, the double implementation,
// and a long double reference to measure against.
struct Unary {
    const char* name;
    std::function<float(float)> viaLibrary; // the C library's name, as glm and Bullet call it
    double (*ours)(double);
    long double (*reference)(long double);
    // Both ends are sampled, so they must lie in the function's domain and give results a float
    // can hold: tan stays inside pi / 2, log starts above zero, and exp(80) is about 5.5e34, below
    // the float limit of about 3.4e38.
    float low, high;
};

// Built once, on the first call, and shared from then on. The lambdas choose one overload of each
// std function by their parameter type. Row order matters, because the digest test hashes the
// results in this order.
const std::vector<Unary>& UnaryFunctions() {
    static const std::vector<Unary> functions = {
        {"sin", [](float x) { return std::sin(x); }, pm::Sin, [](long double x) { return std::sin(x); },
         -400.f, 400.f},
        {"cos", [](float x) { return std::cos(x); }, pm::Cos, [](long double x) { return std::cos(x); },
         -400.f, 400.f},
        {"tan", [](float x) { return std::tan(x); }, pm::Tan, [](long double x) { return std::tan(x); },
         -1.5f, 1.5f},
        {"atan", [](float x) { return std::atan(x); }, pm::Atan, [](long double x) { return std::atan(x); },
         -50.f, 50.f},
        {"asin", [](float x) { return std::asin(x); }, pm::Asin, [](long double x) { return std::asin(x); },
         -1.f, 1.f},
        {"acos", [](float x) { return std::acos(x); }, pm::Acos, [](long double x) { return std::acos(x); },
         -1.f, 1.f},
        {"exp", [](float x) { return std::exp(x); }, pm::Exp, [](long double x) { return std::exp(x); },
         -80.f, 80.f},
        {"exp2", [](float x) { return std::exp2(x); }, pm::Exp2, [](long double x) { return std::exp2(x); },
         -120.f, 120.f},
        {"log", [](float x) { return std::log(x); }, pm::Log, [](long double x) { return std::log(x); },
         1e-6f, 1e6f},
        {"log2", [](float x) { return std::log2(x); }, pm::Log2, [](long double x) { return std::log2(x); },
         1e-6f, 1e6f},
        {"cbrt", [](float x) { return std::cbrt(x); }, pm::Cbrt, [](long double x) { return std::cbrt(x); },
         -1e4f, 1e4f},
    };
    return functions;
}

// Returns count values from low to high, both ends included. Each one is computed from its index,
// so rounding does not build up from step to step. Since count - 1 is the divisor, count must be
// at least 2. Sweep(-20, 20, 161) steps by 40 / 160 = 0.25.
std::vector<float> Sweep(float low, float high, int count = 20001) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(low + (high - low) * static_cast<float>(i) / static_cast<float>(count - 1));
    return values;
}

// The distance in floats between a result and the exact value.
double UlpError(float result, long double exact) {
    // The gap to the next float above the magnitude is the unit of error, so both signs are
    // measured alike. Near 1.0 it is 2^-23, and a result one float above an exact 1.0 scores 1.
    // For an exact 0 it is the smallest denormal, so the division stays defined.
    const float nearest = static_cast<float>(exact);
    const float spacing =
        std::nextafter(std::fabs(nearest), std::numeric_limits<float>::infinity()) - std::fabs(nearest);
    // Subtracted in long double, because a float subtraction would lose the part of the error
    // smaller than one float step.
    return static_cast<double>(std::fabs(static_cast<long double>(result) - exact) / spacing);
}

TEST(PortableMathTest, FloatResultsAreWithinOneUnitInTheLastPlaceAndTheLibraryNamesCallThem) {
    for (const Unary& f : UnaryFunctions()) {
        double worst = 0.0;
        float worstAt = 0.f;
        for (const float x : Sweep(f.low, f.high)) {
            const float ours = static_cast<float>(f.ours(x));
            const float library = f.viaLibrary(x);
            // Compares bits, not values, so that 0 and -0 count as different. It also means that
            // the error measured next holds for the library name as well. ASSERT ends the test at
            // the first mismatch instead of reporting thousands.
            ASSERT_EQ(BitCast<uint32_t>(ours), BitCast<uint32_t>(library)) << f.name << "(" << x << ")";
            const double error = UlpError(ours, f.reference(x));
            if (error > worst) {
                worst = error;
                worstAt = x;
            }
        }
        EXPECT_LE(worst, 1.0) << f.name << " at " << worstAt;
    }
}

TEST(PortableMathTest, TwoArgumentFunctionsAgreeWithTheExactValue) {
    double worstAtan2 = 0.0, worstPow = 0.0, worstHypot = 0.0;
    // The two counts differ, so the grids have different steps (0.25 and about 0.247), yet both
    // contain 0, which brings in the axes and the origin.
    for (const float y : Sweep(-20.f, 20.f, 161))
        for (const float x : Sweep(-20.f, 20.f, 163)) {
            const float angle = std::atan2(y, x);
            EXPECT_EQ(BitCast<uint32_t>(angle), BitCast<uint32_t>(static_cast<float>(pm::Atan2(y, x))));
            worstAtan2 = std::max(worstAtan2, UlpError(angle, std::atan2(static_cast<long double>(y), x)));
            worstHypot =
                std::max(worstHypot, UlpError(std::hypot(y, x), std::hypot(static_cast<long double>(y), x)));
            // The offset keeps the base above zero, and the power runs from -5 to 5. The largest
            // result is 0.01 to the power -5, about 1e10, well within a float.
            const float base = std::fabs(x) + 0.01f, power = y * 0.25f;
            const float raised = std::pow(base, power);
            EXPECT_EQ(BitCast<uint32_t>(raised), BitCast<uint32_t>(static_cast<float>(pm::Pow(base, power))));
            worstPow = std::max(worstPow, UlpError(raised, std::pow(static_cast<long double>(base), power)));
        }
    EXPECT_LE(worstAtan2, 1.0);
    EXPECT_LE(worstPow, 1.0);
    EXPECT_LE(worstHypot, 1.0);
    // Double results, which the game's timers and curves use, are close to a double's last bit.
    for (const double x : {0.1, 0.5, 1.0, 2.5, 10.0, 123.456}) {
        EXPECT_NEAR(pm::Log(x), static_cast<double>(std::log(static_cast<long double>(x))), 4e-16 * 10);
        // Pow's tolerance scales with its result: 123.456 to the power 1.7 is about 3590, which
        // allows about 3.6e-11. Log and Sin give small numbers here, so fixed tolerances serve
        // them.
        EXPECT_NEAR(pm::Pow(x, 1.7), static_cast<double>(std::pow(static_cast<long double>(x), 1.7L)),
                    1e-14 * static_cast<double>(std::pow(static_cast<long double>(x), 1.7L)));
        EXPECT_NEAR(pm::Sin(x), static_cast<double>(std::sin(static_cast<long double>(x))), 4e-16);
    }
}

// Far from zero a multiple of pi / 2 must be taken off with far more bits of pi than a double holds;
// without them sin(1e30f) came out as infinity.
TEST(PortableMathTest, HugeArgumentsOfSinCosAndTanAreReducedExactly) {
    double worstDouble = 0.0, worstFloat = 0.0;
    double worstAt = 0.0;
    // Raises the given maximum and remembers where it occurred. Both phases share worstAt, so the
    // double bound has to be checked before the float phase starts to overwrite it.
    const auto track = [&](double error, double x, double& worst) {
        if (error > worst) {
            worst = error;
            worstAt = x;
        }
    };
    // every power of two from 2^20 to 2^1023, with odd mantissas beside each, both signs
    for (int e = 20; e <= 1023; ++e)
        for (const double m :
             {1.0, 1.0000000000000002, 1.2345678901234567, 1.5707963267948966, 1.9999999999999998})
            for (const double sign : {1.0, -1.0}) {
                // Scaling by a power of two is exact, so the mantissa arrives unchanged. The
                // largest input, 1.9999999999999998 * 2^1023, is still finite.
                const double x = sign * std::ldexp(m, e);
                const long double lx = x;
                const double pairs[][2] = {{pm::Sin(x), static_cast<double>(std::sin(lx))},
                                           {pm::Cos(x), static_cast<double>(std::cos(lx))}};
                for (const auto& [ours, exact] : pairs) {
                    ASSERT_LE(std::fabs(ours), 1.0) << x;
                    // The exact value is at most 1 in magnitude, so stepping toward 2.0 always
                    // goes up and gives the gap above it.
                    const double spacing = std::nextafter(std::fabs(exact), 2.0) - std::fabs(exact);
                    track(std::fabs(ours - exact) / spacing, x, worstDouble);
                }
                const double t = pm::Tan(x), exactTan = static_cast<double>(std::tan(lx));
                // Tan has no upper bound, so the tolerance is relative above 1 and absolute below:
                // an exact value of 250 allows 2.5e-12, one of 0.01 allows 1e-14.
                EXPECT_NEAR(t, exactTan, 1e-14 * std::max(1.0, std::fabs(exactTan))) << "tan(" << x << ")";
            }
    EXPECT_LE(worstDouble, 4.0) << "at " << worstAt;
    // floats through the C library's names, as glm and Bullet call them, up to the largest float
    for (const float x :
         {1.7e6f, 3.0e6f, 1e7f, 12345678.f, 1e10f, 1e20f, 1e30f, -1e30f, 3.4e38f, -3.4028235e38f}) {
        const long double lx = x;
        track(UlpError(std::sin(x), std::sin(lx)), x, worstFloat);
        track(UlpError(std::cos(x), std::cos(lx)), x, worstFloat);
    }
    EXPECT_LE(worstFloat, 1.0) << "at " << worstAt;
}

// A double pow whose result is far from 1 (y log x near +-700) once lost hundreds of units in the last
// place to the rounding of y log x; the libraries linked with the game call the double one too.
TEST(PortableMathTest, DoublePowIsCloseToTheLastBitAcrossTheWholeRange) {
    double worst = 0.0, worstX = 0.0, worstY = 0.0;
    for (const double x : Sweep(-30.f, 30.f, 241))
        for (const double y : Sweep(-700.f, 700.f, 283)) {
            // Dividing by |x| + 1 shrinks the power as the base moves away from 1, which keeps the
            // result in range: for x = 30 and y = 700 the power is about 22.95 and y log x about
            // 478. The factor keeps the base off exact powers of two when x is whole.
            const double base = std::exp2(x) * 1.0123456789, power = y / (std::fabs(x) + 1.0) + 0.37;
            const long double exact =
                std::pow(static_cast<long double>(base), static_cast<long double>(power));
            // Only finite results of at least 1e-300 are measured. That is above the smallest
            // normal double, about 2.2e-308, so the spacing below stays in proportion to the
            // result.
            if (!std::isfinite(static_cast<double>(exact)) || std::fabs(static_cast<double>(exact)) < 1e-300)
                continue;
            // The base is positive, so the exact value is too, and stepping toward HUGE_VAL gives
            // the gap above it.
            const double spacing =
                std::nextafter(static_cast<double>(exact), HUGE_VAL) - static_cast<double>(exact);
            const double error = static_cast<double>(std::fabs(pm::Pow(base, power) - exact) / spacing);
            if (error > worst)
                worst = error, worstX = base, worstY = power;
        }
    EXPECT_LE(worst, 4.0) << "pow(" << worstX << ", " << worstY << ")";
    // Just under the largest double the result is finite.
    const double largest = std::numeric_limits<double>::max(), under = std::nextafter(1.0, 0.0);
    // The exponent is 1 - 2^-53, which lowers the result by a fraction of about 709.78 * 1.1e-16 =
    // 7.9e-14. That is far more than the 1e-15 allowed below, so neither infinity nor the largest
    // double itself would pass.
    const double top =
        static_cast<double>(std::pow(static_cast<long double>(largest), static_cast<long double>(under)));
    EXPECT_NEAR(pm::Pow(largest, under), top, top * 1e-15);
}

TEST(PortableMathTest, SpecialValuesAreTheOnesTheCLibraryGives) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The result is computed while the array is being built; the text only labels a failure.
    struct Case {
        std::string what;
        double result, expected;
    };
    // Each value must match exactly, including ordinary ones such as log2(8). Some rows guard a
    // particular step: the squares in hypot(3e300, 4e300) would overflow although the answer fits,
    // exp2(-1074) must reach the smallest denormal, and atan2(0, -0) is pi only if the sign of the
    // zero is read.
    const Case cases[] = {
        {"sin(-0)", pm::Sin(-0.0), -0.0},
        {"sin(inf)", pm::Sin(inf), nan},
        {"cos(0)", pm::Cos(0.0), 1.0},
        {"tan(nan)", pm::Tan(nan), nan},
        {"atan(-inf)", pm::Atan(-inf), -M_PI_2},
        {"atan2(0, -0)", pm::Atan2(0.0, -0.0), M_PI},
        {"atan2(-0, -1)", pm::Atan2(-0.0, -1.0), -M_PI},
        {"atan2(-0, 1)", pm::Atan2(-0.0, 1.0), -0.0},
        {"atan2(1, 0)", pm::Atan2(1.0, 0.0), M_PI_2},
        {"atan2(-inf, inf)", pm::Atan2(-inf, inf), -M_PI_4},
        {"atan2(inf, -inf)", pm::Atan2(inf, -inf), 3 * M_PI_4},
        {"asin(1.5)", pm::Asin(1.5), nan},
        {"acos(-1)", pm::Acos(-1.0), M_PI},
        {"acos(1)", pm::Acos(1.0), 0.0},
        {"exp(-inf)", pm::Exp(-inf), 0.0},
        {"exp(1000)", pm::Exp(1000.0), inf},
        {"exp(0)", pm::Exp(0.0), 1.0},
        {"exp(-745)", pm::Exp(-745.0), static_cast<double>(std::exp(static_cast<long double>(-745.0)))},
        {"exp2(-1074)", pm::Exp2(-1074.0), std::numeric_limits<double>::denorm_min()},
        {"exp2(10)", pm::Exp2(10.0), 1024.0},
        {"log(0)", pm::Log(0.0), -inf},
        {"log(-1)", pm::Log(-1.0), nan},
        {"log(1)", pm::Log(1.0), 0.0},
        {"log(denorm_min)", pm::Log(std::numeric_limits<double>::denorm_min()), -744.4400719213812},
        {"log2(8)", pm::Log2(8.0), 3.0},
        {"pow(nan, 0)", pm::Pow(nan, 0.0), 1.0},
        {"pow(1, nan)", pm::Pow(1.0, nan), 1.0},
        {"pow(-2, 3)", pm::Pow(-2.0, 3.0), -8.0},
        {"pow(-2, 0.5)", pm::Pow(-2.0, 0.5), nan},
        {"pow(-0, -3)", pm::Pow(-0.0, -3.0), -inf},
        {"pow(0, -2)", pm::Pow(0.0, -2.0), inf},
        {"pow(-inf, 3)", pm::Pow(-inf, 3.0), -inf},
        {"pow(-inf, -2)", pm::Pow(-inf, -2.0), 0.0},
        {"pow(0.5, inf)", pm::Pow(0.5, inf), 0.0},
        {"pow(-1, inf)", pm::Pow(-1.0, inf), 1.0},
        {"pow(3, 2)", pm::Pow(3.0, 2.0), 9.0},
        {"pow(2, -1074)", pm::Pow(2.0, -1074.0), std::numeric_limits<double>::denorm_min()},
        {"cbrt(-27)", pm::Cbrt(-27.0), -3.0},
        {"cbrt(-0)", pm::Cbrt(-0.0), -0.0},
        {"hypot(inf, nan)", pm::Hypot(inf, nan), inf},
        {"hypot(3e300, 4e300)", pm::Hypot(3e300, 4e300), 5e300},
    };
    for (const Case& c : cases) {
        // NaN compares unequal even to itself, so it needs a test of its own. Its sign is not
        // checked.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(c.result)) << c.what << " = " << c.result;
            continue;
        }
        EXPECT_EQ(c.result, c.expected) << c.what;
        // -0.0 == 0.0 holds, so the comparison above would accept either zero; only the sign bit
        // shows that sin(-0) kept its sign.
        EXPECT_EQ(std::signbit(c.result), std::signbit(c.expected)) << c.what << " has the wrong sign";
    }
}

// The point of these functions: every build gives the same bits. The native tests and the browser
// build's (run under node) both check this one digest of many results.
TEST(PortableMathTest, ResultsAreTheSameBitsInEveryBuild) {
    uint64_t hash = 14695981039346656037ull;
    const auto add = [&hash](float v) {
        // Takes the bytes by shifting, lowest first, so the machine's byte order has no effect:
        // 1.0f is 0x3f800000 and feeds 00, 00, 80, 3f. The multiplication wraps modulo 2^64, which
        // is well defined for unsigned types, and makes the digest depend on the order of the
        // values.
        const uint32_t bits = BitCast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            hash = (hash ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
    };
    // The rows, ranges, sample counts and loop order are all part of the digest, so changing one
    // of them calls for a new expected value even if the functions stay the same.
    for (const Unary& f : UnaryFunctions())
        for (const float x : Sweep(f.low, f.high, 4001))
            add(f.viaLibrary(x));
    for (const float y : Sweep(-7.f, 7.f, 101))
        for (const float x : Sweep(-7.f, 7.f, 103)) {
            add(std::atan2(y, x));
            // The offset keeps the base positive, so fractional powers give real numbers and no
            // NaN, whose bits could vary, enters the digest.
            add(std::pow(std::fabs(x) + 0.5f, y));
            add(std::hypot(x, y));
        }
    // A failure prints the computed digest in hex, in the same form as the constant. A new
    // constant is only right if every build arrives at it.
    EXPECT_EQ(hash, 0x57149dc6ef7fe668ull) << std::hex << "0x" << hash;
}

} // namespace
} // namespace engine
