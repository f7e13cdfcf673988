/*
 * Records timed values in two parallel rings, one for times and one for values, and reads them
 * back by linear interpolation. SetPointsCount must size the rings before AddValue accepts a
 * point. AddValue and Evaluate leave the slot arithmetic to the SweptRing functions and touch only
 * the values themselves. DeSerialize checks the rings it has read before they can be evaluated,
 * because Evaluate does no bounds checks.
 */
#include "Nimbal/Math/SweptValues.h"

#include "Nimbal/Runtime/ClassIds.h"
#include "Nimbal/Runtime/ObjectFactory.h"
#include "Nimbal/Serialization/DataStream.h"
#include "Nimbal/Serialization/VectorSerializer.h"

namespace Nimbal {
namespace Math {

const char* CSweptValues::GetStaticClassId() { return Runtime::ClassIds::CSweptValues; }
const char* CSweptValues::GetTypeId() const { return GetStaticClassId(); }

CSweptValues::CSweptValues() {}

// Clone relies on this list: a new member has to be added here by hand, or copies start with its
// default.
CSweptValues::CSweptValues(const CSweptValues& other)
    : m_defaultValue(other.m_defaultValue),
      m_values(other.m_values),
      m_times(other.m_times),
      m_currentIndex(other.m_currentIndex),
      m_mask(other.m_mask),
      m_pointsCount(other.m_pointsCount),
      m_duration(other.m_duration),
      m_pointsPerSecond(other.m_pointsPerSecond) {}

CSweptValues::~CSweptValues() {}

IFunction* CSweptValues::Clone() const { return new CSweptValues(*this); }

// Releases the rings only. The index, mask and count still describe the old ring, so the caller
// must reset them.
void CSweptValues::Empty() {
  m_values.Resize(0, true);
  m_times.Resize(0, true);
}

void CSweptValues::SetPointsCount(int count) {
  const int size = GetSweptRingSize(count);
  Empty();
  m_values.Resize(size, true);
  m_times.Resize(size, true);
  for (int k = 0; k < size; ++k) {
    m_values[k] = 0.0f;
    m_times[k] = 0.0f;
  }
  m_mask = size - 1;
  m_currentIndex = -1;
  m_pointsCount = 0;
}

// The test comes first so that a refused point changes nothing. AdvanceSweptRing then moves
// m_currentIndex, so the value must be stored after it to share a slot with its time.
bool CSweptValues::AddValue(float time, float value) {
  const int size = m_values.GetCount();
  if (!CanAddSweptPoint(m_times.GetBuffer(), size, m_currentIndex, time)) return false;
  AdvanceSweptRing(m_times.GetBuffer(), size, m_mask, m_currentIndex, m_pointsCount, m_pointsPerSecond, time);
  m_values[m_currentIndex] = value;
  return true;
}

// The empty case comes first because m_currentIndex may be -1 then. A NaN x fails the x >= 0 test
// and matches no segment in the search, so it yields the default.
float CSweptValues::Evaluate(float x) const {
  if (m_pointsCount == 0) return m_defaultValue;
  if (x >= 0.0f) return m_values[m_currentIndex];
  if (m_pointsCount == 1) return m_defaultValue;
  int e = 0;
  float f = 0.0f;
  if (!FindSweptPosition(m_times.GetBuffer(), m_mask, m_currentIndex, m_pointsCount, m_pointsPerSecond, x, e, f)) {
    return m_defaultValue;
  }
  const float v0 = m_values[e & m_mask];
  const float v1 = m_values[(e + 1) & m_mask];
  // With v0 = 2, v1 = 4 and f = 0.5 the result is 3.
  return f * (v1 - v0) + v0;
}

bool CSweptValues::Serialize(Serialization::IWriteDataStream& stream) const {
  using Writer = Serialization::TVectorSerializer<Ring>;
  bool result = stream.WriteInt("version", 1);
  // The call stands left of && so that the field is written even after an earlier one failed;
  // swapping the operands would skip it.
  result = stream.WriteObject("values", Writer(m_values, "value")) && result;
  result = stream.WriteObject("times", Writer(m_times, "time")) && result;
  result = stream.WriteInt("currentIndex", m_currentIndex) && result;
  result = stream.WriteInt("mask", m_mask) && result;
  result = stream.WriteInt("pointsCount", m_pointsCount) && result;
  result = stream.WriteFloat("duration", m_duration) && result;
  result = stream.WriteFloat("pointsPerSecond", m_pointsPerSecond) && result;
  return stream.WriteFloat("defaultValue", m_defaultValue) && result;
}

bool CSweptValues::DeSerialize(const Serialization::IReadDataStream& stream) {
  using Reader = Serialization::TDynamicVectorDeSerializer<Ring>;
  Empty();
  int version = 0;
  bool result = stream.ReadInt("version", &version);
  Reader values(m_values, "value");
  result = stream.ReadObject("values", values) && result;
  Reader times(m_times, "time");
  result = stream.ReadObject("times", times) && result;
  result = stream.ReadInt("currentIndex", &m_currentIndex) && result;
  result = stream.ReadInt("mask", &m_mask) && result;
  result = stream.ReadInt("pointsCount", &m_pointsCount) && result;
  result = stream.ReadFloat("duration", &m_duration) && result;
  result = stream.ReadFloat("pointsPerSecond", &m_pointsPerSecond) && result;
  result = stream.ReadFloat("defaultValue", &m_defaultValue) && result;
  // A failed read above does not end the method. If the rings still fit together, the state is
  // kept and only the return value reports the failure.
  if (!IsValidSweptRing(m_values.GetCount(), m_times.GetBuffer(), m_times.GetCount(), m_mask, m_currentIndex,
                        m_pointsCount)) {
    Empty();
    // Empty leaves these fields as read. The zero count makes Evaluate return the default, and the
    // missing ring makes AddValue refuse points until SetPointsCount sets the index to -1.
    m_mask = 0;
    m_currentIndex = 0;
    m_pointsCount = 0;
    m_defaultValue = 0.0f;
    return false;
  }
  return result;
}

namespace {
// The variable exists for its initialiser, which registers the class during start-up.
[[maybe_unused]] const bool s_registered = Runtime::RegisterClass<CSweptValues, IFunction>();
}  // namespace

}  // namespace Math
}  // namespace Nimbal
