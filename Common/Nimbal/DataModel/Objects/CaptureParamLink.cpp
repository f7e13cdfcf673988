/*
 * Carries the source value to the target in Update, which the setters reach through Push and which
 * maps the value with TransferParamValue. m_lastValue serves both difference mode and the modify
 * trigger: OnActivate seeds it from the source and Update renews it. A setter stores its new state
 * before pushing, so the push already uses the new mapping.
 */
#include "Nimbal/DataModel/Objects/CaptureParamLink.h"

#include <cmath>

#include "Nimbal/DataModel/Objects/ParamTransfer.h"
#include "Nimbal/Math/TransformPair.h"
#include "Nimbal/Math/UnaryFunction.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

CCaptureParamLink::CCaptureParamLink(IConstCaptureParam* source, ICaptureParam* target)
    : TCaptureObjectLink(source, target),
      m_transfer(Math::SharedIdentity(), false),
      m_reverse(false),
      m_normalized(false),
      m_diffMode(false),
      m_lastValue(0.0f) {}

void CCaptureParamLink::Push() {
  if (!IsModifyTrigger()) Update();
}

void CCaptureParamLink::SetDiffMode(bool diffMode) {
  if (diffMode == m_diffMode) return;
  m_diffMode = diffMode;
  // Entering difference mode writes nothing, so the target's present value becomes the base that
  // later changes add to.
  if (!diffMode) Push();
}

void CCaptureParamLink::SetNormalized(bool normalized) {
  if (normalized == m_normalized) return;
  m_normalized = normalized;
  Push();
}

void CCaptureParamLink::SetTransform(const Math::IFunction* function, bool owned) {
  if (function == nullptr) {
    function = Math::SharedIdentity();
    owned = false;
  }
  m_transfer.Set(function, owned);
  Push();
}

void CCaptureParamLink::SetResponseCurve(int code) {
  Math::IFunction* forward = nullptr;
  Math::IFunction* inverse = nullptr;
  Math::SelectTransformPair(code, forward, inverse);
  m_transfer.Set(forward, false);
  Push();
}

void CCaptureParamLink::SetReverse(bool reverse) {
  if (reverse == m_reverse) return;
  m_reverse = reverse;
  Push();
  m_reverseChanged.Notify();
}

void CCaptureParamLink::OnActivate() {
  if (GetSource() != nullptr) m_lastValue = GetSource()->GetValue();
}

float CCaptureParamLink::Transfer(float x) const {
  return TransferParamValue(x, *m_transfer.Get(), m_normalized, m_reverse, GetSource()->GetInfo(),
                            GetTarget()->GetInfo());
}

void CCaptureParamLink::Update() {
  IConstCaptureParam* source = GetSource();
  if (source == nullptr) return;
  const float value = source->GetValue();
  // NaN compares unequal even to itself, so it needs its own tests to count as unchanged.
  const bool unchanged = value == m_lastValue || std::isnan(value) || std::isnan(m_lastValue);
  ICaptureParam* target = GetTarget();
  if (target != nullptr && !(IsModifyTrigger() && unchanged)) {
    if (m_diffMode) {
      // With the identity, a target at 5 and a source going from 2 to 3 give 5 + 3 - 2 = 6. Both
      // transfers use the present mapping, so a changed mapping alone adds no difference.
      target->SetValue((target->GetValue() + Transfer(value)) - Transfer(m_lastValue));
    } else {
      target->SetValue(Transfer(value));
    }
  }
  // Renewed even when nothing was written, so the next difference starts from the value last seen.
  m_lastValue = value;
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
