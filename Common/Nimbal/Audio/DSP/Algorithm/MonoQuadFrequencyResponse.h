#pragma once
// Responses of a first-order section y[n] = a0·x[n] + a1·x[n−1] + b1·y[n−1] as
// functions of a frequency in Hz:
//
//   CMonoQuadGain        |a0 + a1·z⁻¹| / |1 − b1·z⁻¹| on the unit circle
//   CMonoQuadPhaseShift  angle(a0 + a1·e^{jω}) − angle(1 + b1·e^{jω}), in turns
//
// Both give 0 above half the sample rate. The coefficients and the inverse sample
// rate are public: the owner writes them directly when its filter changes, and
// excludes readers itself while it does.

#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

// Holds and stores the coefficients; the derived classes evaluate them.
class CMonoQuadFrequencyResponse : public virtual Math::IFunction {
public:
  CMonoQuadFrequencyResponse() {}
  CMonoQuadFrequencyResponse(const CMonoQuadFrequencyResponse& other)
      : a0(other.a0), a1(other.a1), b1(other.b1), invSampleRate(other.invSampleRate) {}
  CMonoQuadFrequencyResponse& operator=(const CMonoQuadFrequencyResponse&) = delete;
  ~CMonoQuadFrequencyResponse() override {}

  // The doubles "inputCoeff0", "inputCoeff1", "outputCoeff1", "invSampleRate". [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Each absent value keeps the current one; true when all four were read.
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  // Same class (gain or phase); the coefficients and the rate. [audio]
  bool HasShapeOf(const Math::IFunction& source) const override { return typeid(source) == typeid(*this); }
  void CopyValuesFrom(const Math::IFunction& source) override {
    const CMonoQuadFrequencyResponse& other = dynamic_cast<const CMonoQuadFrequencyResponse&>(source);
    a0 = other.a0;
    a1 = other.a1;
    b1 = other.b1;
    invSampleRate = other.invSampleRate;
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

  double a0 = 0.0;             // weight of the current input
  double a1 = 0.0;             // weight of the previous input
  double b1 = 0.0;             // weight of the previous output
  double invSampleRate = 0.0;  // 1 / sample rate in Hz

protected:
  // The angle per sample of frequency x, rounded to single precision as the
  // response curves have always had it; false above half the sample rate.
  bool GetAngle(float x, double& omega) const;
};

class CMonoQuadGain : public CMonoQuadFrequencyResponse {
public:
  static const char* GetStaticClassId();

  const char* GetTypeId() const override;      // [any]
  float Evaluate(float x) const override;      // [any]
  Math::IFunction* Clone() const override;     // [any]
};

class CMonoQuadPhaseShift : public CMonoQuadFrequencyResponse {
public:
  static const char* GetStaticClassId();

  const char* GetTypeId() const override;      // [any]
  float Evaluate(float x) const override;      // [any]
  Math::IFunction* Clone() const override;     // [any]
};

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
