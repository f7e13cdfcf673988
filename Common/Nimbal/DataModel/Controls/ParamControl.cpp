/*
 * Turns user gestures into writes on the borrowed parameter. Capture calls reach the parameter
 * only when the viewer's own flag flips, and the stored position is not set here but follows
 * through the base viewer's value subscription. Fine mode scales the effective positions count up
 * on entry and divides it back on leaving.
 */
#include "Nimbal/DataModel/Controls/ParamControl.h"

#include <climits>
#include <cmath>

namespace Nimbal {
namespace DataModel {
namespace Controls {

namespace {

// (count - 1) * ratio + 1 without overflowing int.
int ScaledCount(int count, int ratio) {
  // Steps are scaled, not positions: 11 positions have 10 steps, so ratio 10 gives 10 * 10 + 1 =
  // 101.
  const long long scaled = static_cast<long long>(count - 1) * ratio + 1;
  return scaled > INT_MAX ? INT_MAX : static_cast<int>(scaled);
}

}  // namespace

CParamControl::CParamControl(Objects::ICaptureParam& param)
    : CBaseParamViewer(param), m_param(&param), m_fineRatio(kDefaultFineRatio), m_fineMode(false) {}

CParamControl::~CParamControl() { EndCapture(); }

void CParamControl::Connect(Objects::ICaptureParam& param) {
  // Set before the base rebinds, which can notify position changed: a listener calling GetParam
  // then gets the new parameter.
  m_param = &param;
  CBaseParamViewer::Connect(param);
}

void CParamControl::BeginCapture() {
  if (SetCaptured(true)) m_param->BeginCapture();
}

void CParamControl::EndCapture() {
  if (SetCaptured(false)) m_param->EndCapture();
}

void CParamControl::SetPosition(float position) {
  if (!IsEnabled()) return;
  if (position > 1.0f) position = 1.0f;
  // The negated test also catches NaN, for which every ordered comparison is false.
  if (!(position >= 0.0f)) position = 0.0f;
  m_param->SetValue(PositionToValue(position));
}

void CParamControl::ResetToDefault() {
  if (!IsEnabled()) return;
  m_param->SetValue(m_param->GetInfo().GetDefault());
}

void CParamControl::SetFineMode(bool on) {
  if (on == m_fineMode) return;
  m_fineMode = on;
  if (on) {
    const int count = GetEffectivePositionsCount();
    if (count == -1) return;  // continuous: only the widgets' step size changes
    const int fine = ScaledCount(count, m_fineRatio);
    SetPositionsCount(fine);
    if (GetEffectivePositionsCount() == fine) return;
    // The record bounds the count (an integer range): refuse.
    SetPositionsCount(count);
    m_fineMode = false;
  } else {
    const int count = GetEffectivePositionsCount();
    if (count == -1) return;
    // Reverses ScaledCount: 101 positions at ratio 10 give 100 / 10 + 1 = 11.
    ApplyPositionsCount((count - 1) / m_fineRatio + 1);
  }
}

void CParamControl::SetFineRatio(int ratio) {
  if (ratio < 1) ratio = 1;
  if (ratio == m_fineRatio) return;
  if (m_fineMode) {
    // Fine mode is left with the old ratio because leaving divides by m_fineRatio: going from
    // ratio 10 to 5 takes 101 back to 11, then up to 51.
    SetFineMode(false);
    m_fineRatio = ratio;
    SetFineMode(true);
  } else {
    m_fineRatio = ratio;
  }
}

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
