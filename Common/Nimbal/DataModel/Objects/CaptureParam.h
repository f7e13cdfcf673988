#pragma once
// The parameter object: a float kept inside the range of its own record, with
// the value-changed event, a capture state and a value-set event that hears
// every write, also one that left the value as it was.
//
// SetValue clamps to the record's range as read at that moment: below the
// minimum gives the minimum; anything not at most the maximum (NaN included)
// gives the maximum, so a record whose minimum exceeds its maximum stores the
// maximum. Value-changed fires only on a change, before value-set. Changing the
// range later does not re-clamp the stored value.

#include "Nimbal/Core/Capture.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/CaptureValue.h"
#include "Nimbal/DataModel/Objects/ParamInfo.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

typedef TIConstCaptureObject<float, IConstParamInfo> IConstCaptureParam;
typedef TICaptureObject<float, IConstParamInfo> ICaptureParam;

// Belongs to its owner's thread; no locks.
class CCaptureParam : public virtual ICaptureParam, public Core::CCapture {
public:
  // A float record with range and default 0, empty texts; value 0.
  CCaptureParam();
  CCaptureParam(const CCaptureParam&) = delete;
  CCaptureParam& operator=(const CCaptureParam&) = delete;
  ~CCaptureParam() override {}

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [main]
  float GetValue() const override { return m_value; }                                      // [main]
  const IConstParamInfo& GetInfo() const override { return m_info; }                       // [main]
  IConstParamInfo& GetInfo() override { return m_info; }                                   // [main]
  // The record itself, for the owner to configure.  [main]
  CParamInfo& GetParamInfo() { return m_info; }
  void SetValue(float value) override;  // [main]
  // Fires on every SetValue.  [main]
  Core::IEventProvider& GetValueSetEventProvider() { return m_valueSet; }

private:
  CParamInfo m_info;
  float m_value;
  Core::CEventProvider m_valueChanged;
  Core::CEventProvider m_valueSet;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
