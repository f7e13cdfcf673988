/*
 * Computes the gain of a filter cascade at a point x as the product of the gains of its
 * second-order sections and, when enabled, one odd stage. SetFrom loads the coefficients and the
 * inverse sample rate from a running cascade, and Evaluate then reads them without changing
 * anything. Values can also arrive through DeSerialize, CopyValuesFrom or AdoptShape. The last two
 * pair with HasShapeOf and DescribeShape, whose checks and value order they rely on.
 */
#include "Nimbal/Audio/DSP/Algorithm/FilterCascadeGainResponse.h"

#include "Nimbal/Audio/DSP/Algorithm/FiltersCascade.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/VectorSerializer.h"

namespace Nimbal {
namespace Audio {
namespace DSP {
namespace Algorithm {

namespace {

// Shared by the writer and the reader of the biquads vector, so both sides use the same element
// name.
const char kItemName[] = "filter";

// Assigns these four values only; anything else the target holds stays as it was.
void CopyOddFilter(CMonoQuadGain& target, const CMonoQuadGain& source) {
  target.a0 = source.a0;
  target.a1 = source.a1;
  target.b1 = source.b1;
  target.invSampleRate = source.invSampleRate;
}

}  // namespace

const char* CFilterCascadeGainResponse::GetStaticClassId() { return Runtime::ClassIds::CFilterCascadeGainResponse; }

CFilterCascadeGainResponse::CFilterCascadeGainResponse() {}

CFilterCascadeGainResponse::CFilterCascadeGainResponse(const CFilterCascadeGainResponse& other)
    : biquads(other.biquads), useOddStage(other.useOddStage), oddFilter(other.oddFilter) {}

CFilterCascadeGainResponse& CFilterCascadeGainResponse::operator=(const CFilterCascadeGainResponse& other) {
  if (this != &other) {
    biquads = other.biquads;
    useOddStage = other.useOddStage;
    CopyOddFilter(oddFilter, other.oddFilter);
  }
  return *this;
}

CFilterCascadeGainResponse::~CFilterCascadeGainResponse() {}

void CFilterCascadeGainResponse::SetFrom(const TFiltersCascade<float>& filter, double sampleRate) {
  useOddStage = filter.useOddStage;
  biquads.Resize(filter.usedSections);
  // The two odd-stage types use opposite letters: b0 and b1 go to a0 and a1, and a1 goes to b1.
  // The sections below keep their letters.
  oddFilter.a0 = filter.oddStage.b0;
  oddFilter.a1 = filter.oddStage.b1;
  oddFilter.b1 = filter.oddStage.a1;
  for (int i = 0; i < filter.usedSections; ++i) {
    const TFiltersCascade<float>::CSection& section = filter.sections[i];
    CBiquadGain& biquad = biquads[i];
    biquad.b0 = section.b0;
    biquad.b1 = section.b1;
    biquad.b2 = section.b2;
    biquad.a1 = section.a1;
    biquad.a2 = section.a2;
  }
  // A zero rate has no inverse, so the coefficients change but the stored inverse rates are left
  // alone.
  if (sampleRate != 0.0) {
    const double invSampleRate = 1.0 / sampleRate;
    oddFilter.invSampleRate = invSampleRate;
    for (int i = 0; i < biquads.GetCount(); ++i) biquads[i].invSampleRate = invSampleRate;
  }
}

bool CFilterCascadeGainResponse::Serialize(Serialization::IWriteDataStream& stream) const {
  bool result = stream.WriteObject("biquads", Serialization::TVectorSerializer<BiquadVector>(biquads, kItemName));
  // The call stands before && so that it still runs after an earlier failure; swapping the
  // operands would skip the remaining fields.
  result = stream.WriteBool("useOddStage", useOddStage) && result;
  return stream.WriteObject("oddFilter", oddFilter) && result;
}

bool CFilterCascadeGainResponse::DeSerialize(const Serialization::IReadDataStream& stream) {
  Serialization::TDynamicVectorDeSerializer<BiquadVector> reader(biquads, kItemName);
  bool result = stream.ReadObject("biquads", reader);
  result = stream.ReadBool("useOddStage", &useOddStage) && result;
  return stream.ReadObject("oddFilter", oddFilter) && result;
}

const char* CFilterCascadeGainResponse::GetTypeId() const { return GetStaticClassId(); }

float CFilterCascadeGainResponse::Evaluate(float x) const {
  // Starting from 1 makes an empty cascade without an odd stage return a gain of 1.
  double result = 1.0;
  if (useOddStage) result = oddFilter.Evaluate(x);
  // The sections share their rate: the angles are taken once, not per section.
  CBiquadGain::SAngles angles{};
  bool inRange = false;
  double anglesFor = 0.0;
  for (int i = 0; i < biquads.GetCount(); ++i) {
    const CBiquadGain& biquad = biquads[i];
    // With three sections at one rate, GetAngles runs for the first only, and inRange is reused
    // along with the angles. A section with a different rate triggers a new call.
    if (i == 0 || !(biquad.invSampleRate == anglesFor)) {
      inRange = biquad.GetAngles(x, angles);
      anglesFor = biquad.invSampleRate;
    }
    result *= inRange ? static_cast<double>(biquad.EvaluateAt(angles)) : 0.0;
  }
  return static_cast<float>(result);
}

Math::IFunction* CFilterCascadeGainResponse::Clone() const { return new CFilterCascadeGainResponse(*this); }

// Demands the exact same type, not a derived one, and enough room: a capacity of 4 accepts a
// source with 3 sections and refuses one with 5.
bool CFilterCascadeGainResponse::HasShapeOf(const Math::IFunction& source) const {
  if (typeid(source) != typeid(*this)) return false;
  return dynamic_cast<const CFilterCascadeGainResponse&>(source).biquads.GetCount() <= biquads.GetCapacity();
}

// Call after HasShapeOf has accepted the source; a source of an unrelated type makes the reference
// cast throw.
void CFilterCascadeGainResponse::CopyValuesFrom(const Math::IFunction& source) {
  const CFilterCascadeGainResponse& other = dynamic_cast<const CFilterCascadeGainResponse&>(source);
  biquads.Resize(other.biquads.GetCount());  // within the capacity: no allocation
  for (int i = 0; i < other.biquads.GetCount(); ++i) biquads[i] = other.biquads[i];
  useOddStage = other.useOddStage;
  CopyOddFilter(oddFilter, other.oddFilter);
}

// The order here, sections, then the flag, then the odd stage, must match the reads in AdoptShape.
void CFilterCascadeGainResponse::DescribeShape(Math::CFunctionShape& shape) const {
  shape.AddFunctionNode(GetTypeId(), biquads.GetCount());
  for (int i = 0; i < biquads.GetCount(); ++i) biquads[i].AddCoefficients(shape);
  shape.AddValue(useOddStage);
  oddFilter.AddCoefficients(shape);
}

// Stops at the first failed read, so a false result can leave the sections resized and partly
// overwritten.
bool CFilterCascadeGainResponse::AdoptShape(int count, Math::CFunctionShape::CReader& reader) {
  if (count < 0) return false;
  biquads.Resize(count);
  for (int i = 0; i < count; ++i) {
    if (!biquads[i].TakeCoefficients(reader)) return false;
  }
  return reader.NextValue(useOddStage) && oddFilter.TakeCoefficients(reader);
}

namespace {

// Initialised for its side effect: the call registers the class as an IFunction during static
// initialisation.
[[maybe_unused]] const bool s_registered = Runtime::RegisterClass<CFilterCascadeGainResponse, Math::IFunction>();

}  // namespace
}  // namespace Algorithm
}  // namespace DSP
}  // namespace Audio
}  // namespace Nimbal
