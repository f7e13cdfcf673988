#pragma once
// The recent history of a value over time as a function: recorded (time, value)
// points in a ring, evaluated at x seconds relative to the newest point and
// interpolated between the two points around that moment.
//
// The ring's size is a power of two (slot k is k & mask); once full, each
// recording overwrites the oldest point. A recorder holds no ring until
// SetPointsCount sizes it, and refuses recordings until then. Searches start at
// an estimate from the recording rate, so that evaluating a steadily recorded
// curve over its span costs a constant amount per point.
//
// No lock is taken: recording, resizing and reading from a stream must not
// overlap any other call; Evaluate, Clone and Serialize only read.

#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/SweptRing.h"

namespace Nimbal {
namespace Math {

class CSweptValues : public virtual IFunction {
public:
  static const char* GetStaticClassId();

  CSweptValues();
  CSweptValues(const CSweptValues& other);
  CSweptValues& operator=(const CSweptValues&) = delete;
  ~CSweptValues() override;

  // Empties the recorder and sizes its ring (see GetSweptRingSize); every slot
  // becomes 0. The default, duration and rate estimate stay.
  void SetPointsCount(int count);
  // Records a point; false, with nothing changed, when time is not later than
  // the newest time or the ring has not been sized.
  bool AddValue(float time, float value);
  void SetDefaultValue(float value) { m_defaultValue = value; }
  // The span the owner displays, in seconds; stored, not used here.
  void SetDuration(float seconds) { m_duration = seconds; }

  float GetDefaultValue() const { return m_defaultValue; }
  float GetDuration() const { return m_duration; }
  float GetPointsPerSecond() const { return m_pointsPerSecond; }
  int GetPointsCount() const { return m_pointsCount; }
  int GetRingSize() const { return m_values.GetCount(); }

  // "version" 1, the rings "values" and "times", "currentIndex", "mask",
  // "pointsCount", "duration", "pointsPerSecond", "defaultValue". [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Replaces the whole state. A record whose rings do not fit together leaves an
  // empty recorder (no ring, default 0) and reports false; so does a record
  // without "version". [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const char* GetTypeId() const override;  // [any]
  // The value x seconds from the newest point (x >= 0: the newest value); the
  // default before the oldest kept point. [any]
  float Evaluate(float x) const override;
  IFunction* Clone() const override;  // [any]

private:
  using Ring = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

  void Empty();

  float m_defaultValue = 0.0f;
  Ring m_values;
  Ring m_times;
  int m_currentIndex = -1;
  int m_mask = 0;
  int m_pointsCount = 0;
  float m_duration = 0.0f;
  float m_pointsPerSecond = 0.0f;
};

}  // namespace Math
}  // namespace Nimbal
