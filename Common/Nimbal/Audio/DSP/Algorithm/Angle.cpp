/*
 * Takes the arc cosine of the normalized real part, which covers half a turn, and mirrors it
 * below: (0, -1) gives 0.75.
 */
#include "Nimbal/Audio/DSP/Algorithm/Angle.h"

#include <cmath>

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

double PhaseInTurns(double re, double im) {
  const double length = std::sqrt(re * re + im * im);
  if (length == 0.0) return 0.0;
  const double turns = std::acos(re / length) * kInvTwoPi;
  return im >= 0.0 ? turns : 1.0 - turns;
}

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
