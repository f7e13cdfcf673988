#pragma once
// A parameter link: the target follows the source through a transfer function
// (ParamTransfer.h), optionally normalised, reversed or in difference mode.
//
// Difference mode adds the change of the transferred source value since the
// previous update to the target's own value, so several links may move one
// target together. With the modify trigger only a real change of the source
// value (NaN never counts as one) writes the target.
//
// The setters push the mapping once more when the modify trigger is off,
// whatever the enabled and paused flags (a disabled link follows SetReverse).

#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/Core/Ownership.h"
#include "Nimbal/DataModel/CaptureObjectLink.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"
#include "Nimbal/DataModel/Reverse.h"
#include "Nimbal/Math/Function.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// Runs on the thread that notifies its source; no locks.
class CCaptureParamLink : public TCaptureObjectLink<IConstCaptureParam, ICaptureParam>, public virtual IReverse {
public:
  // Either may be null. The transfer function starts as the shared identity.
  explicit CCaptureParamLink(IConstCaptureParam* source = nullptr, ICaptureParam* target = nullptr);
  ~CCaptureParamLink() override {}

  void SetDiffMode(bool diffMode);  // [main]
  bool IsDiffMode() const { return m_diffMode; }  // [main]
  void SetNormalized(bool normalized);  // [main]
  bool IsNormalized() const { return m_normalized; }  // [main]
  // Replaces the transfer function (deleting an owned previous one).  [main]
  void SetTransform(const Math::IFunction* function, bool owned);
  // The forward function of the response curve code's pair, borrowed.  [main]
  void SetResponseCurve(int code);

  void SetReverse(bool reverse) override;                                                     // [main]
  bool IsReversed() const override { return m_reverse; }                                      // [main]
  Core::IEventProvider& GetReverseChangedEventProvider() override { return m_reverseChanged; }  // [main]

protected:
  void Update() override;
  void OnActivate() override;

private:
  float Transfer(float x) const;
  void Push();

  Core::TOwnership<const Math::IFunction> m_transfer;
  bool m_reverse;
  Core::CEventProvider m_reverseChanged;
  bool m_normalized;
  bool m_diffMode;
  float m_lastValue;
};

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
