/*
 * Evaluates the gain and phase curves of a first-order section and carries its coefficients in and
 * out of storage. Both Evaluate methods first turn the frequency into an angle with GetAngle, give
 * 0 when it refuses, and otherwise work from the sine and cosine of that angle. Streams store the
 * four values by name, while shape records store them by position. Both classes register
 * themselves during static initialisation.
 */
#include "Nimbal/Audio/DSP/Algorithm/MonoQuadFrequencyResponse.h"

#include <cmath>

#include "Nimbal/Audio/DSP/Algorithm/Angle.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {
namespace {

// The angle of re + j·im in turns, 0 ... 1; 0 for a zero or NaN length.
double AngleInTurns(double re, double im) { return std::isnan(re * re + im * im) ? 0.0 : PhaseInTurns(re, im); }

}  // namespace

bool CMonoQuadFrequencyResponse::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = stream.WriteDouble("inputCoeff0", a0);
  // The call stands before && so that a failed write does not keep the later values from being
  // written.
  result = stream.WriteDouble("inputCoeff1", a1) && result;
  result = stream.WriteDouble("outputCoeff1", b1) && result;
  return stream.WriteDouble("invSampleRate", invSampleRate) && result;
}

bool CMonoQuadFrequencyResponse::DeSerialize(const Serialization::IReadDataStream& stream) {
  bool result = stream.ReadDouble("inputCoeff0", &a0);
  result = stream.ReadDouble("inputCoeff1", &a1) && result;
  result = stream.ReadDouble("outputCoeff1", &b1) && result;
  return stream.ReadDouble("invSampleRate", &invSampleRate) && result;
}

// TakeCoefficients reads these values back by position, so the order here and there must change
// together. The size passed is in bytes, not in entries.
void CMonoQuadFrequencyResponse::AddCoefficients(Math::CFunctionShape& shape) const {
  const double values[] = {a0, a1, b1, invSampleRate};
  shape.AddValues(values, int(sizeof values));
}

bool CMonoQuadFrequencyResponse::TakeCoefficients(Math::CFunctionShape::CReader& reader) {
  // Read into a local array first, so a failed read leaves the current coefficients and rate
  // untouched.
  double values[4];
  if (!reader.NextValues(values, int(sizeof values))) return false;
  a0 = values[0];
  a1 = values[1];
  b1 = values[2];
  invSampleRate = values[3];
  return true;
}

// At 48000 Hz, x = 12000 gives the ratio 0.25 and an angle of pi / 2. A ratio of exactly 0.5 is
// still accepted. On false omega is not written. With invSampleRate still 0, every finite x maps
// to angle 0, so the curve is flat at its 0 Hz value.
bool CMonoQuadFrequencyResponse::GetAngle(float x, double& omega) const {
  const double ratio = static_cast<double>(x) * invSampleRate;
  if (ratio > 0.5) return false;
  omega = static_cast<double>(static_cast<float>(ratio * kTwoPi));
  return true;
}

const char* CMonoQuadGain::GetStaticClassId() { return Runtime::ClassIds::CMonoQuadGain; }
const char* CMonoQuadGain::GetTypeId() const { return GetStaticClassId(); }
Math::IFunction* CMonoQuadGain::Clone() const { return new CMonoQuadGain(*this); }

float CMonoQuadGain::Evaluate(float x) const {
  double omega = 0.0;
  if (!GetAngle(x, omega)) return 0.0f;
  const double s = std::sin(omega);
  const double c = std::cos(omega);
  // Real and imaginary parts of the numerator; the sign of the imaginary part does not matter
  // because it is squared. With a0 = a1 = 0.25 and b1 = 0.5, 0 Hz gives 0.5 / 0.5 = 1.
  const double numeratorRe = a1 * c + a0;
  const double numeratorIm = a1 * s;
  const double numerator = std::sqrt(numeratorIm * numeratorIm + numeratorRe * numeratorRe);
  const double denominatorRe = 1.0 - b1 * c;
  const double denominatorIm = s * b1;
  const double denominator = std::sqrt(denominatorRe * denominatorRe + denominatorIm * denominatorIm);
  return static_cast<float>(numerator / denominator);
}

const char* CMonoQuadPhaseShift::GetStaticClassId() { return Runtime::ClassIds::CMonoQuadPhaseShift; }
const char* CMonoQuadPhaseShift::GetTypeId() const { return GetStaticClassId(); }
Math::IFunction* CMonoQuadPhaseShift::Clone() const { return new CMonoQuadPhaseShift(*this); }

float CMonoQuadPhaseShift::Evaluate(float x) const {
  double omega = 0.0;
  if (!GetAngle(x, omega)) return 0.0f;
  const double s = std::sin(omega);
  const double c = std::cos(omega);
  const double numerator = AngleInTurns(a1 * c + a0, a1 * s);
  const double denominator = AngleInTurns(b1 * c + 1.0, b1 * s);
  return static_cast<float>(numerator - denominator);
}

namespace {

bool RegisterResponses() {
  bool registered = Runtime::RegisterClass<CMonoQuadGain, Math::IFunction>();
  // Registering comes before && so that the second class is registered even if the first one
  // fails.
  return Runtime::RegisterClass<CMonoQuadPhaseShift, Math::IFunction>() && registered;
}

[[maybe_unused]] const bool s_registered = RegisterResponses();

}  // namespace
}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
