#pragma once
// The recent history of a curve over time as a function of two variables:
// recorded (time, curve) pairs in a ring; evaluated at (x, y), the value at y of
// the curve recorded x seconds before the newest one, interpolated between the
// two curves recorded around that moment. The ring works as in SweptValues.h.
//
// The recorder owns its default curve and a copy of every recorded curve; the
// curve passed to AddCurve stays the caller's. No lock is taken: recording,
// resizing and reading from a stream must not overlap any other call; Evaluate,
// Clone and Serialize only read.

#include "Nimbal/Core/DynamicVector.h"
#include "Nimbal/Math/Function.h"
#include "Nimbal/Math/SweptRing.h"

namespace Nimbal {
namespace Math {

class CSweptCurvesFunction : public virtual IBinaryFunction {
public:
  static const char* GetStaticClassId();

  // The default curve is a constant 0.
  CSweptCurvesFunction();
  // Clones the default and every recorded curve.
  CSweptCurvesFunction(const CSweptCurvesFunction& other);
  CSweptCurvesFunction& operator=(const CSweptCurvesFunction&) = delete;
  ~CSweptCurvesFunction() override;

  // Deletes every recorded curve and sizes the ring like
  // CSweptValues::SetPointsCount; the recorder is empty afterwards.
  void SetCurvesCount(int count);
  // Records a copy of the curve (borrowed); false, with nothing changed, when
  // time is not later than the newest time or the ring has not been sized.
  bool AddCurve(float time, const IFunction& curve);
  // Replaces the default by a copy of the curve (borrowed); null: a constant 0.
  void SetDefaultCurve(const IFunction* curve);
  // The span the owner displays, in seconds; stored, not used here.
  void SetDuration(float seconds) { m_duration = seconds; }

  const IFunction& GetDefaultCurve() const { return *m_defaultFunction; }
  float GetDuration() const { return m_duration; }
  float GetPointsPerSecond() const { return m_pointsPerSecond; }
  int GetPointsCount() const { return m_pointsCount; }
  int GetRingSize() const { return m_curves.GetCount(); }

  // "version" 1, the rings "values" (polymorphic curve records) and "times",
  // "currentIndex", "mask", "pointsCount", "duration", "pointsPerSecond" and the
  // default curve as the polymorphic record "defaultValue". [any]
  bool Serialize(Serialization::IWriteDataStream& stream) const override;
  // Replaces the whole state; "version" is not required. A record whose rings do
  // not fit together, or whose kept curves are missing, leaves an empty recorder
  // (no ring, default constant 0) and reports false. [any]
  bool DeSerialize(const Serialization::IReadDataStream& stream) override;
  const char* GetTypeId() const override;  // [any]
  // The curve recorded x seconds from the newest one (x >= 0: the newest), at y;
  // the default curve before the oldest kept one. [any]
  float Evaluate(float x, float y) const override;
  IBinaryFunction* Clone() const override;  // [any]

private:
  using CurveRing = Core::TDynamicVector<IFunction*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
  using TimeRing = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

  // Deletes the recorded curves and releases both rings.
  void Empty();
  bool KeptCurvesExist() const;

  IFunction* m_defaultFunction;
  CurveRing m_curves;
  TimeRing m_times;
  int m_currentIndex = -1;
  int m_mask = 0;
  int m_pointsCount = 0;
  float m_duration = 0.0f;
  float m_pointsPerSecond = 0.0f;
};

}  // namespace Math
}  // namespace Nimbal
