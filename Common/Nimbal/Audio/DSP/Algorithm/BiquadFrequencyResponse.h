#pragma once
// Responses of one second-order section as functions of a frequency in Hz, for
// the curves the editor draws:
//
//   y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + a1 y[n-1] + a2 y[n-2]   (feedback added)
//
//   CBiquadGain        |b0 + b1 z^-1 + b2 z^-2| / |1 - a1 z^-1 - a2 z^-2| on the unit circle
//   CBiquadPhaseShift  phase of the numerator minus phase of 1 + a1 z + a2 z^2, in turns
//
// Both give 0 above half the sample rate. They serve display only (four
// trigonometric calls per point). The coefficients and the inverse sample rate
// are public: the owner writes them when its filter changes and keeps readers
// out while it does.

#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

// Holds and stores the coefficients; the derived classes evaluate them.
class CBiquadFrequencyResponse : public virtual Math::IFunction {
public:
  CBiquadFrequencyResponse() {}
  CBiquadFrequencyResponse(const CBiquadFrequencyResponse& other)
      : b0(other.b0), b1(other.b1), b2(other.b2), a1(other.a1), a2(other.a2), invSampleRate(other.invSampleRate) {}
  CBiquadFrequencyResponse& operator=(const CBiquadFrequencyResponse& other);
  ~CBiquadFrequencyResponse() override {}

  // The doubles "inputCoeff0", "inputCoeff1", "inputCoeff2", "outputCoeff1",
  // "outputCoeff2", "invSampleRate"; every one is attempted, true when all
  // succeeded. An absent value keeps the current one.  [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  // Same class (gain or phase); the coefficients and the rate. [audio]
  bool HasShapeOf(const Math::IFunction& source) const override { return typeid(source) == typeid(*this); }
  void CopyValuesFrom(const Math::IFunction& source) override {
    *this = dynamic_cast<const CBiquadFrequencyResponse&>(source);
  }
  void DescribeShape(Math::CFunctionShape& shape) const override {
    shape.AddFunctionNode(GetTypeId(), 0);
    AddCoefficients(shape);
  }
  bool AdoptShape(int count, Math::CFunctionShape::CReader& reader) override {
    return count == 0 && TakeCoefficients(reader);
  }
  // The coefficients and the rate as values of a shape record, for owners
  // that hold sections by value. [audio]
  void AddCoefficients(Math::CFunctionShape& shape) const;
  bool TakeCoefficients(Math::CFunctionShape::CReader& reader);  // [any] but not [audio]

  double b0 = 0.0;             // "inputCoeff0": weight of the current input
  double b1 = 0.0;             // "inputCoeff1": weight of the previous input
  double b2 = 0.0;             // "inputCoeff2": weight of the input two samples back
  double a1 = 0.0;             // "outputCoeff1": weight of the previous output
  double a2 = 0.0;             // "outputCoeff2": weight of the output two samples back
  double invSampleRate = 0.0;  // 1 / sample rate, in seconds
};

class CBiquadGain : public CBiquadFrequencyResponse {
public:
  static const char* GetStaticClassId();

  // cos and sin of ω and of 2ω at one frequency.
  struct SAngles {
    double c1, s1, c2, s2;
  };

  const char* GetTypeId() const override;   // [any]
  float Evaluate(float x) const override;   // [any]
  Math::IFunction* Clone() const override;  // [any]

  // Evaluate in two steps, for a cascade that evaluates its sections at one
  // frequency and rate: the angles of x at this section's rate (false above
  // half of it, where the gain is 0), then the gain at them, the same value
  // bit for bit.  [any]
  bool GetAngles(float x, SAngles& angles) const;
  float EvaluateAt(const SAngles& angles) const;
};

class CBiquadPhaseShift : public CBiquadFrequencyResponse {
public:
  static const char* GetStaticClassId();

  const char* GetTypeId() const override;   // [any]
  // Between -1 and 1 turns.
  float Evaluate(float x) const override;   // [any]
  Math::IFunction* Clone() const override;  // [any]
};

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
