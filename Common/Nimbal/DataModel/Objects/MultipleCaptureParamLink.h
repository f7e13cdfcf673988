#pragma once
// A parameter multi-link: the sources' values combined by a mux function (the
// largest, the mean, a comparison, ...) are written to every target.
//
// Normalised: each source value is taken in its own range as 0..1, the result
// is clamped to [0, 1] (NaN gives 1) and spread over each target's range.
// Reversed: the result becomes 1 - result (also when not normalised).
// Trigger window: a changed source pushes only when its (normalised) value is
// not below the enabled minimum and not above the enabled maximum; a push of
// all sources (on enabling or a setting) then writes only the targets whose
// own value is outside the window.

#include <vector>

#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/MultipleCaptureObjectLink.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Reverse.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// Combines count >= 1 values, given in source order.
typedef float (*MuxFunction)(const float* values, int count);

float MuxMax(const float* values, int count);
float MuxMin(const float* values, int count);
float MuxMean(const float* values, int count);
float MuxNegMax(const float* values, int count);
float MuxNegMin(const float* values, int count);
float MuxNegMean(const float* values, int count);
// 1 when every value compares so with the next one (one value: 1), else 0.
float MuxIncreasing(const float* values, int count);     // <
float MuxNonDecreasing(const float* values, int count);  // <=
float MuxDecreasing(const float* values, int count);     // >
float MuxNonIncreasing(const float* values, int count);  // >=
float MuxEqual(const float* values, int count);          // =
// The mux function a skin names: "max", "min", "mean", "-max", "-min",
// "-mean", "<", "<=", ">", ">=", "="; anything else (null too) gives MuxMean.
MuxFunction MuxFunctionByName(const char* name);

// Runs on the thread that notifies its sources; no locks.
class CMultipleCaptureParamLink : public TMultipleCaptureObjectLink<IConstCaptureParam, ICaptureParam>,
                                  public virtual IReverse {
public:
  CMultipleCaptureParamLink();
  ~CMultipleCaptureParamLink() override {}

  // Null: nothing is written.  [main]
  void SetMuxFunction(MuxFunction mux);
  void SetNormalized(bool normalized);  // [main]
  // Store only.  [main]
  void SetTriggerMin(float min) { m_triggerMin = min; }
  void SetTriggerMax(float max) { m_triggerMax = max; }
  void EnableTriggerMin(bool on) { m_triggerMinOn = on; }
  void EnableTriggerMax(bool on) { m_triggerMaxOn = on; }

  void SetReverse(bool reverse) override;                                                     // [main]
  bool IsReversed() const override { return m_reverse; }                                      // [main]
  Core::IEventProvider& GetReverseChangedEventProvider() override { return m_reverseChanged; }  // [main]

protected:
  void Update(IConstCaptureParam* changed) override;

private:
  float ValueOf(IConstCaptureParam& parameter) const;
  bool PassesTrigger(float value) const;

  const Math::IFunction* m_transfer;
  bool m_reverse;
  MuxFunction m_mux;
  Core::CEventProvider m_reverseChanged;
  bool m_normalized;
  float m_triggerMin;
  float m_triggerMax;
  bool m_triggerMinOn;
  bool m_triggerMaxOn;
  std::vector<float> m_values;  // scratch, one per source
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
