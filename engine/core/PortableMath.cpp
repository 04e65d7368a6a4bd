#include "engine/core/PortableMath.h"

#include "engine/core/BitCast.h"

#include <cstdint>

// No <cmath> here: this file defines the C library's own names, which <math.h> declares with other
// noexcept markings. The builtins used below are exact in every implementation.

namespace engine::PortableMath {
namespace {

constexpr double kNaN = __builtin_nan("");
constexpr double kInfinity = __builtin_inf();

// Pi / 2 in three parts of 33 bits and a rest: a multiple up to 2^20 of each of the first three is exact.
constexpr double kHalfPi1 = 1.5707963267341256e+00;
constexpr double kHalfPi2 = 6.077100506303966e-11;
constexpr double kHalfPi3 = 2.0222662487111665e-21;
constexpr double kHalfPiRest = 8.4784276603689e-32;
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kHalfPiLow = 6.123233995736766e-17; // pi / 2 - kHalfPi
constexpr double kPi = 3.141592653589793;
constexpr double kPiLow = 1.2246467991473532e-16;
constexpr double kQuarterPi = 0.7853981633974483;

// ln 2 with a head whose multiples by an exponent are exact, and its tail.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.9082149292705877e-10;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kInvLn2 = 1.4426950408889634;
constexpr double kSqrtHalf = 0.70710678118654752440;

bool IsNaN(double x) {
    return x != x;
}
bool IsInfinite(double x) {
    return x == kInfinity || x == -kInfinity;
}
double Abs(double x) {
    return x < 0.0 || (x == 0.0 && BitCast<uint64_t>(x) >> 63) ? -x : x;
}
bool SignBit(double x) {
    return BitCast<uint64_t>(x) >> 63;
}
double Floor(double x) {
    return __builtin_floor(x);
}
double Sqrt(double x) {
    return __builtin_sqrt(x);
}
bool IsInteger(double x) {
    return Floor(x) == x;
}
// An integer-valued x below 2^53 is odd.
bool IsOdd(double x) {
    const double half = x * 0.5;
    return Floor(half) != half;
}

// x * 2^k for x near 1 (as Exp and Exp2 give it), each power of two made from its bits; a result
// below the normal range is rounded once.
double Scale(double x, int k) {
    const auto power = [](int e) { return BitCast<double>(static_cast<uint64_t>(e + 1023) << 52); };
    if (k > 2046)
        return x * kInfinity;
    if (k > 1023)
        return x * power(1023) * power(k - 1023);
    if (k < -1122)
        return x * 0.0;
    if (k < -1022)
        return x * power(k + 100) * power(-100);
    return x * power(k);
}

// Splits a finite positive x into m * 2^e with m in [0.5, 1).
double Split(double x, int& e) {
    uint64_t bits = BitCast<uint64_t>(x);
    int offset = 0;
    if ((bits >> 52) == 0) { // below the normal range
        x *= BitCast<double>(static_cast<uint64_t>(54 + 1023) << 52);
        bits = BitCast<uint64_t>(x);
        offset = 54;
    }
    e = static_cast<int>(bits >> 52) - 1022 - offset;
    return BitCast<double>((bits & 0x800fffffffffffffull) | (static_cast<uint64_t>(1022) << 52));
}

// sin and cos on [-pi/4, pi/4]: their Taylor series, far past the last bit.
double SinKernel(double r) {
    const double r2 = r * r;
    double p = -1.0 / 51090942171709440000.0; // 1 / 21!
    p = p * r2 + 1.0 / 121645100408832000.0;
    p = p * r2 - 1.0 / 355687428096000.0;
    p = p * r2 + 1.0 / 1307674368000.0;
    p = p * r2 - 1.0 / 6227020800.0;
    p = p * r2 + 1.0 / 39916800.0;
    p = p * r2 - 1.0 / 362880.0;
    p = p * r2 + 1.0 / 5040.0;
    p = p * r2 - 1.0 / 120.0;
    p = p * r2 + 1.0 / 6.0;
    return r - r * r2 * p;
}

double CosKernel(double r) {
    const double r2 = r * r;
    double p = 1.0 / 1124000727777607680000.0; // 1 / 22!
    p = p * r2 - 1.0 / 2432902008176640000.0;
    p = p * r2 + 1.0 / 6402373705728000.0;
    p = p * r2 - 1.0 / 20922789888000.0;
    p = p * r2 + 1.0 / 87178291200.0;
    p = p * r2 - 1.0 / 479001600.0;
    p = p * r2 + 1.0 / 3628800.0;
    p = p * r2 - 1.0 / 40320.0;
    p = p * r2 + 1.0 / 720.0;
    p = p * r2 - 1.0 / 24.0;
    p = p * r2 + 0.5;
    return 1.0 - r2 * p;
}

// The bits of 2 / pi after the point, 64 to a word, enough for the largest double.
constexpr uint64_t kTwoOverPiBits[] = {
    0xa2f9836e4e441529ull, 0xfc2757d1f534ddc0ull, 0xdb6295993c439041ull, 0xfe5163abdebbc561ull,
    0xb7246e3a424dd2e0ull, 0x06492eea09d1921cull, 0xfe1deb1cb129a73eull, 0xe88235f52ebb4484ull,
    0xe99c7026b45f7e41ull, 0x3991d639835339f4ull, 0x9c845f8bbdf9283bull, 0x1ff897ffde05980full,
    0xef2f118b5a0a6d1full, 0x6d367ecf27cb09b7ull, 0x4f463f669e5fea2dull, 0x7527bac7ebe5f17bull,
    0x3d0739f78a5292eaull, 0x6bfb5fb11f8d5d08ull, 0x56033046fc7b6babull, 0xf0cfbc209af4361dull,
    0xa9e391615ee61b08ull,
};

// 64 bits of 2 / pi from the one after bit `first` (bit 1 is the first after the point).
uint64_t TwoOverPiWord(int first) {
    const int word = first / 64, shift = first % 64;
    const uint64_t high = kTwoOverPiBits[word] << shift;
    return shift == 0 ? high : high | kTwoOverPiBits[word + 1] >> (64 - shift);
}

// Reduce for |x| of 2^20 * pi / 2 and more, where the multiples of pi / 2 in three parts stop being
// exact: x, an integer times a power of two, is multiplied in integers by the 192 bits of 2 / pi that
// decide its quadrant and fraction (the bits before them add whole turns, the ones after less than a
// double's last bit), so huge arguments are reduced as exactly as small ones.
double ReduceLarge(double x, int& quadrant) {
    const uint64_t bits = BitCast<uint64_t>(Abs(x));
    const auto mantissa = static_cast<unsigned __int128>((bits & 0xfffffffffffffull) | 1ull << 52);
    const int exponent = static_cast<int>(bits >> 52) - 1075; // |x| = mantissa * 2^exponent
    const int skipped = exponent > 2 ? exponent - 2 : 0;
    // mantissa * window, 256 bits, q[0] the highest word
    uint64_t q[4];
    unsigned __int128 carry = 0;
    for (int i = 2; i >= 0; --i) {
        const unsigned __int128 part = mantissa * TwoOverPiWord(skipped + 64 * i) + carry;
        q[i + 1] = static_cast<uint64_t>(part);
        carry = part >> 64;
    }
    q[0] = static_cast<uint64_t>(carry);
    // x * 2 / pi = product / 2^point, modulo the multiples of 4 left out
    const int point = skipped + 192 - exponent;
    // Moves the two bits of the quadrant to the top of q[0]: by 30 to 64 bits.
    const int up = 254 - point;
    if (up == 64) {
        q[0] = q[1], q[1] = q[2], q[2] = q[3], q[3] = 0;
    } else {
        for (int i = 0; i < 3; ++i)
            q[i] = q[i] << up | q[i + 1] >> (64 - up);
        q[3] <<= up;
    }
    quadrant = static_cast<int>(q[0] >> 62);
    unsigned __int128 fraction =
        static_cast<unsigned __int128>(q[0] << 2 | q[1] >> 62) << 64 | (q[1] << 2 | q[2] >> 62);
    bool negative = false;
    if (fraction >> 127) { // past half way: the next quadrant, less the rest
        quadrant = (quadrant + 1) & 3;
        fraction = -fraction;
        negative = true;
    }
    double r = 0.0;
    if (fraction != 0) {
        int zeros = 0;
        while (!(fraction >> 127)) {
            fraction <<= 1;
            ++zeros;
        }
        const auto head = static_cast<double>(static_cast<uint64_t>(fraction >> 75));
        const auto tail = static_cast<double>(static_cast<uint64_t>(fraction >> 22) & ((1ull << 53) - 1));
        const double hi = Scale(head, -53 - zeros), lo = Scale(tail, -106 - zeros);
        r = hi * kHalfPi + (lo * kHalfPi + hi * kHalfPiLow);
    }
    if (negative)
        r = -r;
    if (SignBit(x)) {
        r = -r;
        quadrant = (4 - quadrant) & 3;
    }
    return r;
}

// x = r + quadrant * pi / 2 with r in about [-pi/4, pi/4].
double Reduce(double x, int& quadrant) {
    if (Abs(x) >= 0x1p20 * kHalfPi)
        return ReduceLarge(x, quadrant);
    const double n = Floor(x * kTwoOverPi + 0.5);
    // n times each of the first three parts is exact below 2^20
    const double r = (((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3) - n * kHalfPiRest;
    const double four = n - 4.0 * Floor(n * 0.25);
    quadrant = static_cast<int>(four);
    return r;
}

// atan on [0, 1]: two halvings of the angle bring x below tan(pi / 16), where the series up to x^25
// reaches past the last bit.
double AtanUnit(double x) {
    for (int i = 0; i < 2; ++i)
        x = x / (1.0 + Sqrt(1.0 + x * x));
    const double x2 = x * x;
    // atan(x) = x + x^3 * p, p = -1/3 + x^2/5 - x^4/7 + ...
    double p = 1.0 / 25.0;
    for (int n = 23; n >= 3; n -= 2)
        p = (((n - 1) / 2) % 2 == 0 ? 1.0 : -1.0) / n + x2 * p;
    return 4.0 * (x + x * x2 * p);
}

} // namespace

double Sin(double x) {
    if (IsNaN(x) || IsInfinite(x))
        return kNaN;
    if (Abs(x) < 0x1p-26)
        return x;
    int quadrant = 0;
    const double r = Reduce(x, quadrant);
    switch (quadrant) {
    case 0:
        return SinKernel(r);
    case 1:
        return CosKernel(r);
    case 2:
        return -SinKernel(r);
    default:
        return -CosKernel(r);
    }
}

double Cos(double x) {
    if (IsNaN(x) || IsInfinite(x))
        return kNaN;
    int quadrant = 0;
    const double r = Reduce(x, quadrant);
    switch (quadrant) {
    case 0:
        return CosKernel(r);
    case 1:
        return -SinKernel(r);
    case 2:
        return -CosKernel(r);
    default:
        return SinKernel(r);
    }
}

void SinCos(double x, double& sine, double& cosine) {
    sine = Sin(x);
    cosine = Cos(x);
}

double Tan(double x) {
    if (IsNaN(x) || IsInfinite(x))
        return kNaN;
    if (Abs(x) < 0x1p-26)
        return x;
    int quadrant = 0;
    const double r = Reduce(x, quadrant);
    const double s = SinKernel(r);
    const double c = CosKernel(r);
    return quadrant % 2 == 0 ? s / c : -c / s;
}

double Atan(double x) {
    if (IsNaN(x))
        return x;
    const double a = Abs(x);
    double angle;
    if (a > 0x1p60)
        angle = kHalfPi + kHalfPiLow;
    else if (a > 1.0)
        angle = (kHalfPi - AtanUnit(1.0 / a)) + kHalfPiLow;
    else if (a < 0x1p-27)
        return x;
    else
        angle = AtanUnit(a);
    return SignBit(x) ? -angle : angle;
}

double Atan2(double y, double x) {
    if (IsNaN(x) || IsNaN(y))
        return x + y;
    const bool negative = SignBit(y);
    const auto sign = [negative](double v) { return negative ? -v : v; };
    if (y == 0.0) {
        if (SignBit(x))
            return sign(kPi);
        return y; // +-0
    }
    if (x == 0.0)
        return sign(kHalfPi);
    if (IsInfinite(x)) {
        if (IsInfinite(y))
            return sign(x > 0.0 ? kQuarterPi : 3.0 * kQuarterPi);
        return sign(x > 0.0 ? 0.0 : kPi);
    }
    if (IsInfinite(y))
        return sign(kHalfPi);
    const double angle = Atan(Abs(y / x));
    if (x > 0.0)
        return sign(angle);
    return sign((kPi - angle) + kPiLow);
}

double Asin(double x) {
    if (IsNaN(x) || Abs(x) > 1.0)
        return kNaN;
    return Atan2(x, Sqrt((1.0 - x) * (1.0 + x)));
}

double Acos(double x) {
    if (IsNaN(x) || Abs(x) > 1.0)
        return kNaN;
    return Atan2(Sqrt((1.0 - x) * (1.0 + x)), x);
}

double Exp(double x) {
    if (IsNaN(x))
        return x;
    if (x > 709.782712893384)
        return kInfinity;
    if (x < -745.1332191019412)
        return 0.0;
    const double k = Floor(x * kInvLn2 + 0.5);
    const double r = (x - k * kLn2High) - k * kLn2Low; // |r| <= ln 2 / 2
    double p = 1.0; // the Taylor series to r^15 / 15!, as 1 + r (1 + r/2 (1 + r/3 (...)))
    for (double n = 15.0; n >= 1.0; n -= 1.0)
        p = 1.0 + r * p / n;
    return Scale(p, static_cast<int>(k));
}

double Exp2(double x) {
    if (IsNaN(x))
        return x;
    if (x >= 1024.0)
        return kInfinity;
    if (x < -1075.0)
        return 0.0;
    const double k = Floor(x + 0.5);
    return Scale(Exp((x - k) * kLn2), static_cast<int>(k));
}

namespace {

// log of x > 0, finite, as e * ln 2 + log(m): its two parts, for Log and Log2 to add as they need.
double LogOfMantissa(double x, int& e) {
    double m = Split(x, e);
    if (m < kSqrtHalf) {
        m *= 2.0;
        --e;
    }
    // log(m) = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172: eleven terms of the series.
    const double f = m - 1.0;
    const double s = f / (2.0 + f);
    const double s2 = s * s;
    double p = 1.0 / 23.0;
    for (double n = 21.0; n >= 1.0; n -= 2.0)
        p = 1.0 / n + s2 * p;
    return 2.0 * s * p;
}

// What a logarithm of any base gives where it is not a finite number: NaN and +infinity as they are,
// -infinity at 0, NaN below it. False for a positive finite x.
bool LogOfSpecialValue(double x, double& result) {
    if (IsNaN(x) || x == kInfinity)
        result = x;
    else if (x == 0.0)
        result = -kInfinity;
    else if (x < 0.0)
        result = kNaN;
    else
        return false;
    return true;
}

} // namespace

double Log(double x) {
    if (double special; LogOfSpecialValue(x, special))
        return special;
    int e = 0;
    const double logM = LogOfMantissa(x, e);
    return e * kLn2High + (e * kLn2Low + logM);
}

double Log2(double x) {
    if (double special; LogOfSpecialValue(x, special))
        return special;
    int e = 0;
    const double logM = LogOfMantissa(x, e);
    return e + logM * kInvLn2;
}

namespace {

// The rounding error of a * b, exact while neither overflows (Dekker's product: no fused multiply-add,
// which not every build has, is needed).
double ProductError(double a, double b, double product) {
    const auto split = [](double v, double& high, double& low) {
        const double c = 134217729.0 * v; // 2^27 + 1
        high = c - (c - v);
        low = v - high;
    };
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    return ((ah * bh - product) + ah * bl + al * bh) + al * bl;
}

// exp(y log a) for a > 0. The product is kept in two parts: rounded to one double, its error of up to
// half a unit of the product (near 700 for results near the ends of the range) would grow into
// hundreds of units in the last place of the result.
double ExpOfProduct(double y, double a) {
    // log a = e ln 2 + log m, log m = 2 atanh(s) with s = (m - 1) / (m + 1), each in two parts
    int e = 0;
    double m = Split(a, e);
    if (m < kSqrtHalf) {
        m *= 2.0;
        --e;
    }
    const double f = m - 1.0; // exact
    const double d = 2.0 + f;
    const double dLow = (2.0 - d) + f;
    const double s = f / d;
    const double sd = s * d;
    const double sLow = (((f - sd) - ProductError(s, d, sd)) - s * dLow) / d;
    const double s2 = s * s;
    double p = 1.0 / 23.0;
    for (double n = 21.0; n >= 3.0; n -= 2.0)
        p = 1.0 / n + s2 * p;
    const double logMLow = 2.0 * sLow + 2.0 * s * s2 * p; // and 2 s, exact
    const double whole = e * kLn2High;                    // exact
    const double logHigh = whole + 2.0 * s;
    const double logLow = ((whole - logHigh) + 2.0 * s) + (e * kLn2Low + logMLow);
    const double product = y * logHigh;
    if (!(Abs(product) < 1000.0))
        return Exp(product);
    // product + rest as one double and what it leaves over (Knuth's sum), so exp(high) (1 + low) holds
    const double rest = ProductError(y, logHigh, product) + y * logLow;
    double high = product + rest;
    const double restPart = high - product;
    double low = (product - (high - restPart)) + (rest - restPart);
    // Just under the largest double, exp(high) alone can overflow where exp(high + low) does not: a
    // half is taken out (exactly: high and ln 2's head are both multiples of 2^-43 here) and put back.
    const bool top = high > 709.0;
    if (top) {
        high -= kLn2High;
        low -= kLn2Low;
    }
    const double r = Exp(high);
    const double result = r == 0.0 || IsInfinite(r) ? r : r + r * low;
    return top ? result * 2.0 : result;
}

} // namespace

double Pow(double x, double y) {
    if (y == 0.0 || x == 1.0)
        return 1.0;
    if (IsNaN(x) || IsNaN(y))
        return x + y;
    const bool integer = IsInteger(y);
    const bool odd = integer && Abs(y) < 0x1p53 && IsOdd(y);
    if (IsInfinite(y)) {
        const double a = Abs(x);
        if (a == 1.0)
            return 1.0;
        return (a > 1.0) == (y > 0.0) ? kInfinity : 0.0;
    }
    if (x == 0.0 || IsInfinite(x)) {
        // 0 and infinity to a power: which of 0 and infinity, with x's sign for an odd integer power
        const bool huge = (x == 0.0) == (y < 0.0);
        const double magnitude = huge ? kInfinity : 0.0;
        return odd && SignBit(x) ? -magnitude : magnitude;
    }
    if (x < 0.0 && !integer)
        return kNaN;
    const double a = Abs(x);
    double result;
    if (integer && Abs(y) <= 64.0) {
        // small whole powers by squaring: x * x is exactly what it should be
        auto n = static_cast<int>(Abs(y));
        double base = a;
        result = 1.0;
        while (n > 0) {
            if (n & 1)
                result *= base;
            base *= base;
            n >>= 1;
        }
        if (y < 0.0)
            result = 1.0 / result;
    } else {
        result = ExpOfProduct(y, a);
    }
    return x < 0.0 && odd ? -result : result;
}

double Cbrt(double x) {
    if (IsNaN(x) || IsInfinite(x) || x == 0.0)
        return x;
    const double a = Abs(x);
    double r = Exp(Log(a) / 3.0);
    r = r - (r * r * r - a) / (3.0 * r * r); // one Newton step makes whole cubes exact
    return SignBit(x) ? -r : r;
}

double Hypot(double x, double y) {
    if (IsInfinite(x) || IsInfinite(y))
        return kInfinity;
    if (IsNaN(x) || IsNaN(y))
        return kNaN;
    const double a = Abs(x), b = Abs(y);
    const double big = a > b ? a : b;
    if (big == 0.0)
        return 0.0;
    const double small = a > b ? b : a;
    const double ratio = small / big;
    return big * Sqrt(1.0 + ratio * ratio);
}

} // namespace engine::PortableMath

// The C library's names. float versions round the double result once.
namespace pm = engine::PortableMath;

extern "C" {
// clang-format off
double sin(double x) { return pm::Sin(x); }
double cos(double x) { return pm::Cos(x); }
void sincos(double x, double* s, double* c) { pm::SinCos(x, *s, *c); }
double tan(double x) { return pm::Tan(x); }
double atan(double x) { return pm::Atan(x); }
double atan2(double y, double x) { return pm::Atan2(y, x); }
double asin(double x) { return pm::Asin(x); }
double acos(double x) { return pm::Acos(x); }
double exp(double x) { return pm::Exp(x); }
double exp2(double x) { return pm::Exp2(x); }
double log(double x) { return pm::Log(x); }
double log2(double x) { return pm::Log2(x); }
double pow(double x, double y) { return pm::Pow(x, y); }

float sinf(float x) { return static_cast<float>(pm::Sin(x)); }
float cosf(float x) { return static_cast<float>(pm::Cos(x)); }
void sincosf(float x, float* s, float* c) { *s = static_cast<float>(pm::Sin(x)); *c = static_cast<float>(pm::Cos(x)); }
float tanf(float x) { return static_cast<float>(pm::Tan(x)); }
float atanf(float x) { return static_cast<float>(pm::Atan(x)); }
float atan2f(float y, float x) { return static_cast<float>(pm::Atan2(y, x)); }
float asinf(float x) { return static_cast<float>(pm::Asin(x)); }
float acosf(float x) { return static_cast<float>(pm::Acos(x)); }
float expf(float x) { return static_cast<float>(pm::Exp(x)); }
float exp2f(float x) { return static_cast<float>(pm::Exp2(x)); }
float logf(float x) { return static_cast<float>(pm::Log(x)); }
float log2f(float x) { return static_cast<float>(pm::Log2(x)); }
float powf(float x, float y) { return static_cast<float>(pm::Pow(x, y)); }
float cbrtf(float x) { return static_cast<float>(pm::Cbrt(x)); }
float hypotf(float x, float y) { return static_cast<float>(pm::Hypot(x, y)); }
// clang-format on
}
