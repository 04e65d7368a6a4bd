#pragma once

namespace engine {

// The elementary functions, computed the same to the bit on every machine the game runs on.
//
// The C libraries differ in the last bits of sin, cos, exp, pow and their kin: glibc and the browser
// build's musl use other algorithms, and glibc picks another variant on a CPU with FMA. A replay made
// on one of them would part from the same replay played on another within a few frames. These
// versions use only IEEE-exact operations (+, -, *, /, sqrt, floor) on doubles, evaluated in a fixed
// order, so every build rounds every step alike. They are within a few units in the last place of a
// double, which makes the float results that the game and Bullet use as good as the C library's.
//
// PortableMath.cpp also defines the C library's names of these functions (sinf, cosf, powf, ...), so
// that everything linked into the program calls them: our code, glm's inline functions and Bullet's
// libraries alike.
namespace PortableMath {

double Sin(double x);
double Cos(double x);
void SinCos(double x, double& sine, double& cosine);
double Tan(double x);
double Atan(double x);
double Atan2(double y, double x);
double Asin(double x);
double Acos(double x);
double Exp(double x);
double Exp2(double x);
double Log(double x);
double Log2(double x);
double Pow(double x, double y);
double Cbrt(double x);
double Hypot(double x, double y);

} // namespace PortableMath
} // namespace engine
