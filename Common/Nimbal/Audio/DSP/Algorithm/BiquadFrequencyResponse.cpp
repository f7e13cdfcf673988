/*
 * Evaluates a second-order filter section at one frequency, as a gain or as a phase. Both derived
 * classes turn x into cycles per sample with invSampleRate, take sines and cosines of that angle
 * and combine them with the coefficients held by the base. The base moves the same six doubles by
 * name through a stream, or unnamed through a shape record, where only their order identifies
 * them.
 */
#include "Nimbal/Audio/DSP/Algorithm/BiquadFrequencyResponse.h"

#include <cmath>

#include "Nimbal/Audio/DSP/Algorithm/Angle.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

CBiquadFrequencyResponse& CBiquadFrequencyResponse::operator=(const CBiquadFrequencyResponse& other) {
  b0 = other.b0;
  b1 = other.b1;
  b2 = other.b2;
  a1 = other.a1;
  a2 = other.a2;
  invSampleRate = other.invSampleRate;
  return *this;
}

bool CBiquadFrequencyResponse::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = stream.WriteDouble("inputCoeff0", b0);
  // The call stands left of && so that it runs even after an earlier failure; swapped, one failed
  // write would skip the rest.
  result = stream.WriteDouble("inputCoeff1", b1) && result;
  result = stream.WriteDouble("inputCoeff2", b2) && result;
  result = stream.WriteDouble("outputCoeff1", a1) && result;
  result = stream.WriteDouble("outputCoeff2", a2) && result;
  return stream.WriteDouble("invSampleRate", invSampleRate) && result;
}

bool CBiquadFrequencyResponse::DeSerialize(const Serialization::IReadDataStream& stream) {
  bool result = stream.ReadDouble("inputCoeff0", &b0);
  result = stream.ReadDouble("inputCoeff1", &b1) && result;
  result = stream.ReadDouble("inputCoeff2", &b2) && result;
  result = stream.ReadDouble("outputCoeff1", &a1) && result;
  result = stream.ReadDouble("outputCoeff2", &a2) && result;
  return stream.ReadDouble("invSampleRate", &invSampleRate) && result;
}

void CBiquadFrequencyResponse::AddCoefficients(Math::CFunctionShape& shape) const {
  // This order is the record's format: TakeCoefficients reads the six values back by position.
  const double values[] = {b0, b1, b2, a1, a2, invSampleRate};
  shape.AddValues(values, int(sizeof values));
}

bool CBiquadFrequencyResponse::TakeCoefficients(Math::CFunctionShape::CReader& reader) {
  double values[6];
  // The values go through a local array, so a failed read leaves all coefficients as they were.
  if (!reader.NextValues(values, int(sizeof values))) return false;
  b0 = values[0];
  b1 = values[1];
  b2 = values[2];
  a1 = values[3];
  a2 = values[4];
  invSampleRate = values[5];
  return true;
}

const char* CBiquadGain::GetStaticClassId() { return Runtime::ClassIds::CBiquadGain; }
const char* CBiquadGain::GetTypeId() const { return GetStaticClassId(); }
Math::IFunction* CBiquadGain::Clone() const { return new CBiquadGain(*this); }

float CBiquadGain::Evaluate(float x) const {
  SAngles angles;
  return GetAngles(x, angles) ? EvaluateAt(angles) : 0.0f;
}

bool CBiquadGain::GetAngles(float x, SAngles& angles) const {
  const double f = static_cast<double>(x) * invSampleRate;
  // Half the rate itself still counts: at a rate of 48000, x = 24000 gives f = 0.5 and is
  // evaluated. While invSampleRate is 0, every finite x is evaluated as 0 Hz.
  if (f > 0.5) return false;
  const double w = kTwoPi * f;
  angles = SAngles{std::cos(w), std::sin(w), std::cos(2.0 * w), std::sin(2.0 * w)};
  return true;
}

float CBiquadGain::EvaluateAt(const SAngles& angles) const {
  const double c1 = angles.c1, s1 = angles.s1, c2 = angles.c2, s2 = angles.s2;
  const double numeratorRe = b0 + b1 * c1 + b2 * c2;
  const double numeratorIm = b1 * s1 + b2 * s2;
  // The filter adds its feedback, hence the minus signs. The sums use +sin, which gives the
  // response at the conjugate point; with real coefficients its magnitude is the same.
  const double denominatorRe = 1.0 - a1 * c1 - a2 * c2;
  const double denominatorIm = -a1 * s1 - a2 * s2;
  const double numerator = std::sqrt(numeratorRe * numeratorRe + numeratorIm * numeratorIm);
  const double denominator = std::sqrt(denominatorRe * denominatorRe + denominatorIm * denominatorIm);
  return static_cast<float>(numerator / denominator);
}

const char* CBiquadPhaseShift::GetStaticClassId() { return Runtime::ClassIds::CBiquadPhaseShift; }
const char* CBiquadPhaseShift::GetTypeId() const { return GetStaticClassId(); }
Math::IFunction* CBiquadPhaseShift::Clone() const { return new CBiquadPhaseShift(*this); }

// The denominator keeps the plus signs the curves have always been drawn with.
float CBiquadPhaseShift::Evaluate(float x) const {
  const double f = static_cast<double>(x) * invSampleRate;
  if (f > 0.5) return 0.0f;
  // The angle is rounded to float before the sines and cosines; keeping it in double would change
  // the last digits of the curve.
  const double w = static_cast<double>(static_cast<float>(kTwoPi * f));
  const double c1 = std::cos(w);
  const double s1 = std::sin(w);
  const double c2 = std::cos(2.0 * w);
  const double s2 = std::sin(2.0 * w);
  const double numerator = PhaseInTurns(b0 + b1 * c1 + b2 * c2, b1 * s1 + b2 * s2);
  const double denominator = PhaseInTurns(1.0 + a1 * c1 + a2 * c2, a1 * s1 + a2 * s2);
  // The difference is not wrapped: 0.1 minus 0.9 gives -0.8, not 0.2.
  return static_cast<float>(numerator - denominator);
}

namespace {

bool RegisterResponses() {
  bool registered = Runtime::RegisterClass<CBiquadGain, Math::IFunction>();
  return Runtime::RegisterClass<CBiquadPhaseShift, Math::IFunction>() && registered;
}

[[maybe_unused]] const bool s_registered = RegisterResponses();

}  // namespace
}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
