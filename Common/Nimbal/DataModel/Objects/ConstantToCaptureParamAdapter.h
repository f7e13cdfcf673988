#pragma once
// A constant (typically a compiled formula) seen as a read-only parameter.
// Every read evaluates the constant; nothing is cached and the record's range
// is not applied. The adapter never captures and never fires its events by
// itself: a derived class that knows when the constant's inputs change fires
// them through the protected notifiers.

#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// Belongs to its owner's thread; no locks.
class CConstantToCaptureParamAdapter : public virtual IConstCaptureParam {
public:
  // A null constant is replaced by an owned constant 0; with owned the adapter
  // deletes the constant.
  explicit CConstantToCaptureParamAdapter(const Math::IConstant* constant = nullptr, bool owned = true);
  CConstantToCaptureParamAdapter(const CConstantToCaptureParamAdapter&) = delete;
  CConstantToCaptureParamAdapter& operator=(const CConstantToCaptureParamAdapter&) = delete;
  ~CConstantToCaptureParamAdapter() override {}

  Core::IEventProvider& GetValueChangedEventProvider() override { return m_valueChanged; }  // [main]
  float GetValue() const override { return m_constant.Get()->Evaluate(); }                  // [main]
  const IConstParamInfo& GetInfo() const override { return m_info; }                       // [main]
  IConstParamInfo& GetInfo() override { return m_info; }                                   // [main]
  CParamInfo& GetParamInfo() { return m_info; }                                            // [main]
  Core::IEventProvider& GetBeginCaptureEventProvider() override { return m_beginCapture; }  // [main]
  Core::IEventProvider& GetEndCaptureEventProvider() override { return m_endCapture; }      // [main]
  bool IsCaptured() const override { return false; }                                       // [main]

protected:
  void NotifyValueChanged() { m_valueChanged.Notify(); }
  void NotifyBeginCapture() { m_beginCapture.Notify(); }
  void NotifyEndCapture() { m_endCapture.Notify(); }

private:
  CParamInfo m_info;
  Core::TOwnershipWithClone<const Math::IConstant> m_constant;
  Core::CEventProvider m_valueChanged;
  Core::CEventProvider m_beginCapture;
  Core::CEventProvider m_endCapture;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
