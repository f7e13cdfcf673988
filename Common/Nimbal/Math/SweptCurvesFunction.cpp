/*
 * A function of two variables made from a ring of curves added over time: x is a time relative to
 * the newest curve, negative for the past, and y is passed on to the curves. AddCurve puts a clone
 * into the ring beside its time; Evaluate blends the two curves around x, or asks the default
 * function where no curves apply. Index, mask and count must fit the rings, so SetCurvesCount and
 * DeSerialize set them together with the storage.
 */
#include "Nimbal/Math/SweptCurvesFunction.h"

#include "Nimbal/Math/Constant.h"
#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/TypeSerializer.h"
#include "Nimbal/Serialization/VectorSerializer.h"

namespace Nimbal {
namespace Math {

const char* CSweptCurvesFunction::GetStaticClassId() { return Runtime::ClassIds::CSweptCurvesFunction; }
const char* CSweptCurvesFunction::GetTypeId() const { return GetStaticClassId(); }

CSweptCurvesFunction::CSweptCurvesFunction() : m_defaultFunction(new CConstantFunction(0.0f)) {}

CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& other)
    : m_defaultFunction(other.m_defaultFunction->Clone()),
      m_curves(other.m_curves.GetCount()),
      m_times(other.m_times),
      m_currentIndex(other.m_currentIndex),
      m_mask(other.m_mask),
      m_pointsCount(other.m_pointsCount),
      m_duration(other.m_duration),
      m_pointsPerSecond(other.m_pointsPerSecond) {
  // Curves keep their slots, null ones included, because the copied index and mask refer to them.
  for (int k = 0; k < other.m_curves.GetCount(); ++k) {
    m_curves[k] = other.m_curves[k] ? other.m_curves[k]->Clone() : nullptr;
  }
}

CSweptCurvesFunction::~CSweptCurvesFunction() {
  Empty();
  delete m_defaultFunction;
}

IBinaryFunction* CSweptCurvesFunction::Clone() const { return new CSweptCurvesFunction(*this); }

// Leaves index, mask and count as they were, so a caller that goes on using the object must set
// them afresh.
void CSweptCurvesFunction::Empty() {
  for (int k = 0; k < m_curves.GetCount(); ++k) {
    delete m_curves[k];
    m_curves[k] = nullptr;
  }
  m_curves.Resize(0, true);
  m_times.Resize(0, true);
}

void CSweptCurvesFunction::SetCurvesCount(int count) {
  const int size = GetSweptRingSize(count);
  Empty();
  m_curves.Resize(size, true);
  m_times.Resize(size, true);
  for (int k = 0; k < size; ++k) {
    m_curves[k] = nullptr;
    m_times[k] = 0.0f;
  }
  // The mask wraps an index only for a power of two, which is why the size comes from
  // GetSweptRingSize and not from count: with 4 slots the mask is 3 and index 5 lands in slot 1.
  m_mask = size - 1;
  m_currentIndex = -1;
  m_pointsCount = 0;
}

void CSweptCurvesFunction::SetDefaultCurve(const IFunction* curve) {
  // Cloned before the old default is deleted, so curve may be that default itself.
  IFunction* copy = curve ? curve->Clone() : new CConstantFunction(0.0f);
  delete m_defaultFunction;
  m_defaultFunction = copy;
}

bool CSweptCurvesFunction::AddCurve(float time, const IFunction& curve) {
  const int size = m_curves.GetCount();
  if (!CanAddSweptPoint(m_times.GetBuffer(), size, m_currentIndex, time)) return false;
  // The clone is taken before the old curve is deleted, so curve may even be the one about to be
  // replaced.
  IFunction* copy = curve.Clone();
  AdvanceSweptRing(m_times.GetBuffer(), size, m_mask, m_currentIndex, m_pointsCount, m_pointsPerSecond, time);
  delete m_curves[m_currentIndex];
  m_curves[m_currentIndex] = copy;
  return true;
}

float CSweptCurvesFunction::Evaluate(float x, float y) const {
  if (m_pointsCount == 0) return m_defaultFunction->Evaluate(y);
  if (x >= 0.0f) return m_curves[m_currentIndex]->Evaluate(y);
  if (m_pointsCount == 1) return m_defaultFunction->Evaluate(y);
  int e = 0;
  float f = 0.0f;
  if (!FindSweptPosition(m_times.GetBuffer(), m_mask, m_currentIndex, m_pointsCount, m_pointsPerSecond, x, e, f)) {
    return m_defaultFunction->Evaluate(y);
  }
  // Both curves are evaluated at the same y; f = 0 gives the one in slot e, f = 1 the next. With b
  // = 2, a = 4 and f = 0.25 the result is 2.5.
  const float a = m_curves[(e + 1) & m_mask]->Evaluate(y);
  const float b = m_curves[e & m_mask]->Evaluate(y);
  return (a - b) * f + b;
}

bool CSweptCurvesFunction::KeptCurvesExist() const {
  // The start may be negative and the mask wraps it: with index 1, count 3 and mask 3, k runs over
  // -1, 0, 1 and checks slots 3, 0, 1. Evaluate calls these curves without a null test.
  for (int k = m_currentIndex - m_pointsCount + 1; k <= m_currentIndex; ++k) {
    if (!m_curves[k & m_mask]) return false;
  }
  return true;
}

bool CSweptCurvesFunction::Serialize(Serialization::IWriteDataStream& stream) const {
  using Serialization::CTypeSerializer;
  using Records = Core::TDynamicVector<CTypeSerializer, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
  Records records(m_curves.GetCount());
  // Every slot gets a record in storage order, empty ones too, so that the stored index still
  // fits.
  for (int k = 0; k < m_curves.GetCount(); ++k) records[k].SetMember(m_curves[k]);

  bool result = stream.WriteInt("version", 1);
  result = stream.WriteObject("values", Serialization::TVectorSerializer<Records>(records, "value")) && result;
  result = stream.WriteObject("times", Serialization::TVectorSerializer<TimeRing>(m_times, "time")) && result;
  result = stream.WriteInt("currentIndex", m_currentIndex) && result;
  result = stream.WriteInt("mask", m_mask) && result;
  result = stream.WriteInt("pointsCount", m_pointsCount) && result;
  result = stream.WriteFloat("duration", m_duration) && result;
  result = stream.WriteFloat("pointsPerSecond", m_pointsPerSecond) && result;
  return stream.WriteObject("defaultValue", CTypeSerializer(m_defaultFunction)) && result;
}

bool CSweptCurvesFunction::DeSerialize(const Serialization::IReadDataStream& stream) {
  using CurveReader = Serialization::TRuntimeDeSerializer<IFunction>;
  using Readers = Core::TDynamicVector<CurveReader, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
  Empty();
  delete m_defaultFunction;
  m_defaultFunction = nullptr;

  int version = 0;
  stream.ReadInt("version", &version);

  // Each record creates its curve; the ring takes them all over, null records
  // giving empty slots.
  Readers readers;
  Serialization::TDynamicVectorDeSerializer<Readers> curvesReader(readers, "value");
  bool result = stream.ReadObject("values", curvesReader);
  m_curves.Resize(readers.GetCount(), true);
  for (int k = 0; k < readers.GetCount(); ++k) m_curves[k] = readers[k].GetObject();

  Serialization::TDynamicVectorDeSerializer<TimeRing> timesReader(m_times, "time");
  result = stream.ReadObject("times", timesReader) && result;
  result = stream.ReadInt("currentIndex", &m_currentIndex) && result;
  result = stream.ReadInt("mask", &m_mask) && result;
  result = stream.ReadInt("pointsCount", &m_pointsCount) && result;
  result = stream.ReadFloat("duration", &m_duration) && result;
  result = stream.ReadFloat("pointsPerSecond", &m_pointsPerSecond) && result;
  CurveReader defaultReader;
  result = stream.ReadObject("defaultValue", defaultReader) && result;
  m_defaultFunction = defaultReader.GetObject();
  if (!m_defaultFunction) m_defaultFunction = new CConstantFunction(0.0f);

  // The stored numbers are checked before KeptCurvesExist runs, because it indexes the curves with
  // them.
  if (!IsValidSweptRing(m_curves.GetCount(), m_times.GetBuffer(), m_times.GetCount(), m_mask, m_currentIndex,
                        m_pointsCount) ||
      !KeptCurvesExist()) {
    Empty();
    m_mask = 0;
    m_currentIndex = 0;
    // With a count of 0 Evaluate goes straight to the default and leaves the emptied rings alone.
    m_pointsCount = 0;
    delete m_defaultFunction;
    m_defaultFunction = new CConstantFunction(0.0f);
    return false;
  }
  // A ring that passed the checks is kept even when another value could not be read, and the
  // caller still gets false.
  return result;
}

namespace {
[[maybe_unused]] const bool s_registered = Runtime::RegisterClass<CSweptCurvesFunction, IBinaryFunction>();
}  // namespace

}  // namespace Math
}  // namespace Nimbal
