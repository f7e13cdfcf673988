#pragma once
// Magnitude response of a filter cascade as a function of a frequency in Hz:
// the first-order stage's magnitude (when in use) times each second-order
// section's, every factor rounded to float. Without stage and sections it is 1
// everywhere; any factor is 0 above half the sample rate.
//
// Stored form: "biquads" (a nested object: int "filterCount", then objects
// "filter0", "filter1", ... with each section's six doubles), bool "useOddStage",
// object "oddFilter" (the first-order stage's four doubles).

#include "Nimbal/Audio/DSP/Algorithm/BiquadFrequencyResponse.h"
#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Audio/DSP/Algorithm/MonoQuadFrequencyResponse.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

template <class T>
class TFiltersCascade;

class CFilterCascadeGainResponse : public virtual Math::IFunction {
public:
  using BiquadVector = Core::TDynamicVector<CBiquadGain, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

  static const char* GetStaticClassId();

  CFilterCascadeGainResponse();
  CFilterCascadeGainResponse(const CFilterCascadeGainResponse& other);
  CFilterCascadeGainResponse& operator=(const CFilterCascadeGainResponse& other);
  ~CFilterCascadeGainResponse() override;

  // Takes the coefficients of a cascade: one magnitude function per used
  // section, the first-order stage and its flag, and 1 / sampleRate everywhere
  // unless the rate is 0. Allocates only when the cascade has more sections
  // than the response ever held.  [audio]
  void SetFrom(const TFiltersCascade<float>& filter, double sampleRate);

  bool Serialize(Serialization::IWriteDataStream& stream) const override;  // [any]
  // A missing, negative or impossible "filterCount" (more sections than the
  // stored object holds values) fails and leaves the sections as they were.  [main]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const char* GetTypeId() const override;   // [any]
  float Evaluate(float x) const override;   // [any]
  Math::IFunction* Clone() const override;  // [any]
  // Room for the source's sections is the whole shape. [audio]
  bool HasShapeOf(const Math::IFunction& source) const override;
  void CopyValuesFrom(const Math::IFunction& source) override;
  // The node with the number of sections, then every section's coefficients,
  // the stage's flag and its coefficients. [audio]
  void DescribeShape(Math::CFunctionShape& shape) const override;
  // Room for count sections, and what DescribeShape recorded. [any] but not [audio]
  bool AdoptShape(int count, Math::CFunctionShape::CReader& reader) override;

  BiquadVector biquads;     // one magnitude function per second-order section
  bool useOddStage = false;  // the first-order stage counts
  CMonoQuadGain oddFilter;   // magnitude of the first-order stage
};

}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
