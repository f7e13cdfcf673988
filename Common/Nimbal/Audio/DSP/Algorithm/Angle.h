#pragma once
// The circle constants the DSP code computes with, and the angle of a complex
// value in turns (fractions of a full circle), as the phase curves show it.

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kInvTwoPi = 0.15915494309189535;

// The angle of re + j·im in turns, 0 ... 1; 0 for a zero length. An imaginary
// part that is not >= 0 (negative or NaN) takes the lower half of the circle;
// a NaN length gives NaN.  [any]
double PhaseInTurns(double re, double im);

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
