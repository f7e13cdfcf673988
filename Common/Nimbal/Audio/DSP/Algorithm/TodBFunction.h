#pragma once
// A linear amplitude in decibels, 20·log10(x), held within mindB ... maxdB:
// arguments at or below 0 (and NaN) give mindB, and a range whose mindB exceeds
// maxdB gives maxdB everywhere.

#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

class CTodBFunction : public virtual Math::IFunction {
public:
  static const char* GetStaticClassId();

  CTodBFunction() {}
  CTodBFunction(const CTodBFunction& other) : m_mindB(other.m_mindB), m_maxdB(other.m_maxdB) {}
  CTodBFunction& operator=(const CTodBFunction&) = delete;
  ~CTodBFunction() override {}

  float GetMindB() const { return m_mindB; }
  float GetMaxdB() const { return m_maxdB; }
  void SetMindB(float mindB) { m_mindB = mindB; }
  void SetMaxdB(float maxdB) { m_maxdB = maxdB; }

  // The floats "mindB" and "maxdB". [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Each absent value keeps the current one; true when both were read.
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const char* GetTypeId() const override;   // [any]
  float Evaluate(float x) const override;   // [any]
  Math::IFunction* Clone() const override;  // [any]
  bool HasShapeOf(const Math::IFunction& source) const override { return typeid(source) == typeid(*this); }  // [audio]
  void CopyValuesFrom(const Math::IFunction& source) override {                                             // [audio]
    const CTodBFunction& other = dynamic_cast<const CTodBFunction&>(source);
    m_mindB = other.m_mindB;
    m_maxdB = other.m_maxdB;
  }
  void DescribeShape(Math::CFunctionShape& shape) const override {  // [audio]
    shape.AddFunctionNode(GetTypeId(), 0);
    shape.AddValue(m_mindB);
    shape.AddValue(m_maxdB);
  }
  bool AdoptShape(int count, Math::CFunctionShape::CReader& reader) override {  // [any] but not [audio]
    return count == 0 && reader.NextValue(m_mindB) && reader.NextValue(m_maxdB);
  }

private:
  float m_mindB = -200.0f;
  float m_maxdB = 200.0f;
};

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
