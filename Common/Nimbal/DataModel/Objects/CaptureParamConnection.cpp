/*
 * Keeps two parameters in step by forwarding value changes and captures from either side to the
 * other. Values go through a response curve or its inverse in Synchronize, where a depth counter
 * stops the echo of its own writes. Subscriptions exist only while the connection is enabled and
 * both parameters are set, so replacing one means disabling, swapping and enabling again. Enabling
 * or changing the transfer settings starts from the first parameter.
 */
#include "Nimbal/DataModel/Objects/CaptureParamConnection.h"

#include "Nimbal/DataModel/Objects/ParamTransfer.h"
#include "Nimbal/Math/TransformPair.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

namespace {
const int kLinearResponseCurve = 6;
}

// Note the argument order: second comes before first. Nothing is subscribed here; the connection
// starts disabled.
CCaptureParamConnection::CCaptureParamConnection(ICaptureParam* second, ICaptureParam* first)
    : m_first(first),
      m_second(second),
      m_firstValueChanged(this, &CCaptureParamConnection::OnFirstValueChanged),
      m_firstBeginCapture(this, &CCaptureParamConnection::OnFirstBeginCapture),
      m_firstEndCapture(this, &CCaptureParamConnection::OnFirstEndCapture),
      m_secondValueChanged(this, &CCaptureParamConnection::OnSecondValueChanged),
      m_secondBeginCapture(this, &CCaptureParamConnection::OnSecondBeginCapture),
      m_secondEndCapture(this, &CCaptureParamConnection::OnSecondEndCapture),
      m_enabled(false),
      m_function(nullptr),
      m_inverse(nullptr),
      m_reverse(false),
      m_normalized(false),
      m_constraint(false),
      m_syncDepth(0),
      m_diffMode(false),
      m_lastFirst(0.0f),
      m_lastSecond(0.0f),
      m_paused(false),
      m_firstCaptureForwarded(false),
      m_secondCaptureForwarded(false) {
  Math::IFunction* function = nullptr;
  Math::IFunction* inverse = nullptr;
  Math::SelectTransformPair(kLinearResponseCurve, function, inverse);
  m_function = function;
  m_inverse = inverse;
}

// Uses Activate so that no enable-changed event fires. An enabled connection still calls both
// parameters here, so they must be alive.
CCaptureParamConnection::~CCaptureParamConnection() { Activate(false); }

void CCaptureParamConnection::Subscribe(ICaptureParam& parameter, Command& valueChanged, Command& beginCapture,
                                        Command& endCapture) {
  parameter.GetValueChangedEventProvider().Connect(valueChanged);
  parameter.GetBeginCaptureEventProvider().Connect(beginCapture);
  parameter.GetEndCaptureEventProvider().Connect(endCapture);
}

void CCaptureParamConnection::Unsubscribe(ICaptureParam& parameter, Command& valueChanged, Command& beginCapture,
                                          Command& endCapture) {
  parameter.GetValueChangedEventProvider().Disconnect(&valueChanged);
  parameter.GetBeginCaptureEventProvider().Disconnect(&beginCapture);
  parameter.GetEndCaptureEventProvider().Disconnect(&endCapture);
}

void CCaptureParamConnection::Activate(bool on) {
  if (m_first != nullptr && m_second != nullptr) {
    if (on) {
      if (m_enabled) return;
      // A capture already running on the first side is passed on before the second is subscribed,
      // so its begin event does not come back. If both sides are captured, neither begin is
      // forwarded.
      if (m_first->IsCaptured()) OnFirstBeginCapture();
      Subscribe(*m_first, m_firstValueChanged, m_firstBeginCapture, m_firstEndCapture);
      if (!m_first->IsCaptured() && m_second->IsCaptured()) OnSecondBeginCapture();
      Subscribe(*m_second, m_secondValueChanged, m_secondBeginCapture, m_secondEndCapture);
      m_enabled = true;
      // Both last values are read before the first synchronization. In difference mode the change
      // is then zero and the second parameter stays put, apart from rounding; otherwise it takes
      // the first one's transferred value.
      m_lastFirst = m_first->GetValue();
      m_lastSecond = m_second->GetValue();
      OnFirstValueChanged();
    } else {
      if (m_enabled) {
        Unsubscribe(*m_second, m_secondValueChanged, m_secondBeginCapture, m_secondEndCapture);
        Unsubscribe(*m_first, m_firstValueChanged, m_firstBeginCapture, m_firstEndCapture);
      }
      // Captures begun by this connection are ended after unsubscribing, otherwise the other
      // parameter would stay captured with nobody left to end it.
      if (m_firstCaptureForwarded) OnFirstEndCapture();
      if (m_secondCaptureForwarded) OnSecondEndCapture();
    }
  }
  // With a parameter missing only the flag is kept; SetFirst or SetSecond subscribes once both are
  // there.
  m_enabled = on;
}

void CCaptureParamConnection::SetEnabled(bool enabled) {
  const bool changed = enabled != m_enabled;
  Activate(enabled);
  if (changed) m_enableChanged.Notify();
}

void CCaptureParamConnection::Pause(bool paused) {
  if (paused == m_paused) return;
  m_paused = paused;
  // Pausing stops values but not captures. Resuming restarts the connection, which reads the last
  // values afresh: in difference mode moves made during the pause are dropped, otherwise the
  // second parameter catches up with the first.
  if (!paused && m_enabled) {
    SetEnabled(false);
    SetEnabled(true);
  }
}

void CCaptureParamConnection::SetFirst(ICaptureParam* first) {
  const bool enabled = m_enabled;
  // Disabling must come before the swap, because unsubscribing and ending a forwarded capture need
  // the old pointer. On an enabled connection the enable-changed event therefore fires twice.
  SetEnabled(false);
  m_first = first;
  SetEnabled(enabled);
}

void CCaptureParamConnection::SetSecond(ICaptureParam* second) {
  const bool enabled = m_enabled;
  SetEnabled(false);
  m_second = second;
  SetEnabled(enabled);
}

// The enabled flag survives, so setting two new parameters later makes an enabled connection work
// again.
void CCaptureParamConnection::Disconnect() {
  SetFirst(nullptr);
  SetSecond(nullptr);
}

void CCaptureParamConnection::SetResponseCurve(int code) {
  Math::IFunction* function = nullptr;
  Math::IFunction* inverse = nullptr;
  Math::SelectTransformPair(code, function, inverse);
  m_function = function;
  m_inverse = inverse;
  // In difference mode this adds nothing to the second parameter, as the last value equals the
  // current one; the new curve counts from the next move.
  if (m_enabled) OnFirstValueChanged();
}

void CCaptureParamConnection::SetDiffMode(bool diffMode) {
  if (diffMode == m_diffMode) return;
  m_diffMode = diffMode;
  // Leaving difference mode aligns the second parameter with the first. Entering it moves nothing,
  // since the last values are kept up in both modes.
  if (!diffMode && m_enabled) OnFirstValueChanged();
}

void CCaptureParamConnection::SetNormalized(bool normalized) {
  if (normalized == m_normalized) return;
  m_normalized = normalized;
  if (m_enabled) OnFirstValueChanged();
}

void CCaptureParamConnection::SetReverse(bool reverse) {
  if (reverse == m_reverse) return;
  m_reverse = reverse;
  if (m_enabled) OnFirstValueChanged();
  m_reverseChanged.Notify();
}

// A side's capture is marked as forwarded only when this connection began the
// other side's capture, and only such a capture is ended: the bounce of a
// forwarded begin must not later end the user's own gesture on the other side.
void CCaptureParamConnection::ForwardBegin(ICaptureParam* to, bool& forwarded) {
  if (to == nullptr || to->IsCaptured()) return;
  // Marked before the call, so an end that arrives from inside BeginCapture is still forwarded.
  forwarded = true;
  to->BeginCapture();
}

void CCaptureParamConnection::ForwardEnd(ICaptureParam* to, bool& forwarded) {
  if (!forwarded) return;
  forwarded = false;
  if (to != nullptr) to->EndCapture();
}

void CCaptureParamConnection::OnFirstBeginCapture() { ForwardBegin(m_second, m_firstCaptureForwarded); }

void CCaptureParamConnection::OnFirstEndCapture() { ForwardEnd(m_second, m_firstCaptureForwarded); }

void CCaptureParamConnection::OnSecondBeginCapture() { ForwardBegin(m_first, m_secondCaptureForwarded); }

void CCaptureParamConnection::OnSecondEndCapture() { ForwardEnd(m_first, m_secondCaptureForwarded); }

void CCaptureParamConnection::OnFirstValueChanged() { Synchronize(m_first, m_second, m_lastFirst); }

void CCaptureParamConnection::OnSecondValueChanged() { Synchronize(m_second, m_first, m_lastSecond); }

float CCaptureParamConnection::Transfer(ICaptureParam& from, ICaptureParam& to, float x) const {
  // The direction is told by address: the first parameter uses the function, the other one the
  // inverse.
  const Math::IFunction& h = &from == m_first ? *m_function : *m_inverse;
  return TransferParamValue(x, h, m_normalized, m_reverse, from.GetInfo(), to.GetInfo());
}

void CCaptureParamConnection::Synchronize(ICaptureParam* from, ICaptureParam* to, float last) {
  if (m_paused) return;
  ++m_syncDepth;
  // Writing to one side fires its event and re-enters here at depth 2. That echo is ignored unless
  // the constraint is on outside difference mode; then it writes back, and the exchange ends when
  // a write changes nothing.
  if ((m_syncDepth == 1 || (m_constraint && !m_diffMode)) && from != nullptr && to != nullptr) {
    if (m_diffMode) {
      // Both ends of the move are transferred, so a curved response gives the right step. With an
      // identity transfer, a move from 3 to 5 takes a target of 10 to (10 + 5) - 3 = 12.
      to->SetValue((to->GetValue() + Transfer(*from, *to, from->GetValue())) - Transfer(*from, *to, last));
    } else {
      const float value = Transfer(*from, *to, from->GetValue());
      to->SetValue(value);
      // Covers a target that refused the value without an event: at its maximum of 10, a write of
      // 12 changes nothing, so the 10 is sent back to the source. The 0 is not used, as last
      // matters only in difference mode.
      if (to->GetValue() != value && m_constraint && m_syncDepth <= 1) Synchronize(to, from, 0.0f);
    }
    if (m_first != nullptr && m_second != nullptr) {
      // Both are read again because the write moved the other side too. Without this, that side's
      // next move would include the step just made and send it back.
      m_lastFirst = m_first->GetValue();
      m_lastSecond = m_second->GetValue();
    }
  }
  --m_syncDepth;
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
