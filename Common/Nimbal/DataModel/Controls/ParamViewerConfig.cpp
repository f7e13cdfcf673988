/*
 * Converts parameter values to widget positions and back, with the range, log and zoom factors
 * precomputed so that a conversion only has to apply them. Each setter updates this shared state
 * before it notifies, so a listener that converts inside its callback already gets the new
 * mapping. Changes of the record arrive through m_infoChangedCommand, which runs RecomputeMapping
 * to read the count and range again. ValueToPosition and PositionToValue apply the same stages in
 * opposite order, so a stage changed in one must be changed in the other.
 */
#include "Nimbal/DataModel/Controls/ParamViewerConfig.h"

#include <cmath>

#include "Nimbal/DataModel/IntConversion.h"
#include "Nimbal/DataModel/Objects/ParamValueCurve.h"
#include "Nimbal/Math/TransformPair.h"

namespace Nimbal {
namespace DataModel {
namespace Controls {

using Objects::IConstParamInfo;

namespace {

// Snaps a normalised g to the nearest of count positions (count >= 1); a
// continuous count (-1) leaves it. The product is rounded to float before the
// half is added in double, so ties fall the same way on every build.
float Quantise(float g, int count) {
  if (count >= 2) {
    const float steps = static_cast<float>(count - 1);
    // With count 5 and g 0.4, 4 * 0.4 + 0.5 is 2.1, so k is 2 and the result 0.5.
    const int k = TruncateToInt(static_cast<double>(steps * g) + 0.5, 0);
    return static_cast<float>(k) / steps;
  }
  return count == 1 ? 0.0f : g;
}

}  // namespace

CParamViewerConfig::CParamViewerConfig(const IConstParamInfo* info)
    : m_positionsCount(-1),
      m_reverse(false),
      m_logScale(false),
      m_info(nullptr),
      m_response(nullptr),
      m_inverseResponse(nullptr),
      m_zoom(1.0f),
      m_offset(0.0f),
      m_min(0.0f),
      m_max(0.0f),
      m_inverseSpan(0.0f),
      m_inverseLogSpan(0.0f),
      m_ratio(1.0f),
      m_zoomShift(0.0f),
      m_inverseZoom(1.0f),
      m_infoChangedCommand(this, &CParamViewerConfig::RecomputeMapping),
      m_zoomPositions(true) {
  Math::SelectTransformPair(Objects::eParamValueCurveLinear, m_response, m_inverseResponse);
  // m_info is still null, so no disconnect is tried, and the initial count of -1 makes the
  // configuration adopt the record's own count.
  SetParamInfo(info);
}

CParamViewerConfig::~CParamViewerConfig() {
  if (m_info != nullptr) m_info->GetChangedEvent().Disconnect(&m_infoChangedCommand);
}

void CParamViewerConfig::SetReverse(bool reverse) {
  if (reverse == m_reverse) return;
  m_reverse = reverse;
  m_reverseChanged.Notify();
  m_changed.Notify();
}

void CParamViewerConfig::SetResponseCurve(int code) {
  Math::SelectTransformPair(code, m_response, m_inverseResponse);
  m_changed.Notify();
}

void CParamViewerConfig::SetResponseFunctions(Math::IFunction* response, Math::IFunction* inverse) {
  m_response = response;
  m_inverseResponse = inverse;
  m_changed.Notify();
}

void CParamViewerConfig::SetLogScale(bool logScale) {
  if (logScale == m_logScale) return;
  m_logScale = logScale;
  m_changed.Notify();
}

void CParamViewerConfig::SetZoom(float zoom) {
  if (zoom == m_zoom) return;
  // A NaN zoom (an unreadable skin attribute) counts as no zoom.
  m_zoom = zoom >= 1.0f ? zoom : 1.0f;
  m_zoomShift = (m_zoom - 1.0f) * m_offset;
  // m_zoom is at least 1 by now, so this cannot divide by zero.
  m_inverseZoom = 1.0f / m_zoom;
  m_zoomChanged.Notify();
  m_changed.Notify();
}

void CParamViewerConfig::SetOffset(float offset) {
  if (offset == m_offset) return;
  m_offset = offset;
  // The offset chooses which part of the range is visible: zoom 4 and offset 0.5 give a shift of
  // 1.5, so positions 0 to 1 show the normalised range 0.375 to 0.625.
  m_zoomShift = m_offset * (m_zoom - 1.0f);
  m_offsetChanged.Notify();
  m_changed.Notify();
}

void CParamViewerConfig::SetZoomPositions(bool zoomPositions) {
  if (zoomPositions == m_zoomPositions) return;
  m_zoomPositions = zoomPositions;
  m_changed.Notify();
}

void CParamViewerConfig::SetPositionsCount(int count) {
  const int previous = m_positionsCount;
  ApplyPositionsCount(count);
  // Compares stored counts, not the argument: asking for 50 on a boolean record that already holds
  // 2 changes nothing and stays silent.
  if (m_positionsCount != previous) m_changed.Notify();
}

int CParamViewerConfig::GetEffectivePositionsCount() const {
  if (m_zoomPositions || m_positionsCount == -1) return m_positionsCount;
  // The zoom scales the intervals, not the positions: 5 positions at zoom 2 become 4 * 2 + 1 = 9.
  return TruncateToInt(static_cast<float>(m_positionsCount - 1) * m_zoom + 1.0f, 1);
}

float CParamViewerConfig::GetPositionStep() const {
  if (m_positionsCount < 0) return -1.0f;
  // With 5 positions at zoom 2 this gives 4 / 2 + 1 = 3 when zoom positions is on, and 8 / 2 + 1 =
  // 5 when it is off.
  return static_cast<float>(GetEffectivePositionsCount() - 1) * m_inverseZoom + 1.0f;
}

void CParamViewerConfig::UpdatePositionsCount() { SetPositionsCount(GetAutoPositionsCount()); }

float CParamViewerConfig::GetDefaultPosition(bool clamp) const {
  return ValueToPosition(m_info->GetDefault(), clamp);
}

float CParamViewerConfig::GetMinPosition(bool clamp) const {
  // Reverse turns g into 1 - g, so the record's maximum is then the value drawn at the bottom.
  return ValueToPosition(m_reverse ? m_info->GetMax() : m_info->GetMin(), clamp);
}

float CParamViewerConfig::GetMaxPosition(bool clamp) const {
  return ValueToPosition(m_reverse ? m_info->GetMin() : m_info->GetMax(), clamp);
}

float CParamViewerConfig::ValueToPosition(float value, bool clamp) const {
  float f;
  if (m_logScale) {
    // For a range of 20 to 20000, the value 200 gives ln 10 / ln 1000, a third of the way. A
    // minimum of 0 has no logarithmic scale, so every value maps to 0.
    f = m_min != 0.0f ? std::log(value / m_min) * m_inverseLogSpan : 0.0f;
  } else {
    f = (value - m_min) * m_inverseSpan;
  }
  float g = m_inverseResponse->Evaluate(f);
  if (m_reverse) g = 1.0f - g;
  // Quantising before the zoom ties the steps to the parameter range, so they do not shift when
  // the window moves.
  if (m_positionsCount != -1) g = Quantise(g, GetEffectivePositionsCount());
  // At zoom 2 and offset 0.5 the shift is 0.5, so g 0.5 stays at 0.5 while g 0 lands at -0.5,
  // outside the window.
  float p = g * m_zoom - m_zoomShift;
  if (clamp) {
    if (p > 1.0f) p = 1.0f;
    // The negated test also catches NaN, which fails every comparison.
    if (!(p >= 0.0f)) p = 0.0f;
  }
  return p;
}

float CParamViewerConfig::PositionToValue(float position) const {
  if (std::isnan(position)) position = 0.0f;
  float g = (position + m_zoomShift) * m_inverseZoom;
  g = Quantise(g, GetEffectivePositionsCount());
  const float f = m_response->Evaluate(m_reverse ? 1.0f - g : g);
  float v;
  if (m_logScale) {
    v = m_min != 0.0f ? std::pow(m_ratio, f) * m_min : 0.0f;
  } else {
    v = m_min + (m_max - m_min) * f;
  }
  switch (m_info->GetType()) {
    case Objects::eParamTypeFloat:
      return v;
    case Objects::eParamTypeBoolean:
    case Objects::eParamTypeResetTrigger:
      // Half the span, not the midpoint: the two agree for ranges from 0.
      return v > (m_info->GetMax() - m_info->GetMin()) / 2.0f ? m_info->GetMax() : m_info->GetMin();
    default:
      // Rounds to the nearest whole number with halves going away from zero: 2.5 gives 3 and -2.5
      // gives -3.
      return v > 0.0f ? std::trunc(v + 0.5f) : std::trunc(v - 0.5f);
  }
}

void CParamViewerConfig::ApplyPositionsCount(int count) {
  if (m_info->GetType() != Objects::eParamTypeFloat) {
    const int automatic = GetAutoPositionsCount();
    // A record that is neither float nor has a count of its own gets -1 here whatever is asked
    // for, so it stays continuous.
    if (count > automatic || count < 0) count = automatic;
  }
  if (count == m_positionsCount) return;
  m_positionsCount = count == 0 ? 1 : (count < 0 ? -1 : count);
}

void CParamViewerConfig::SetParamInfo(const IConstParamInfo* info) {
  // The former record is still called here, so it must be alive until the switch is done; the new
  // one is used at once and must not be null.
  if (m_info != nullptr) m_info->GetChangedEvent().Disconnect(&m_infoChangedCommand);
  m_info = info;
  m_info->GetChangedEvent().Connect(m_infoChangedCommand);
  RecomputeMapping();
  m_infoChanged.Notify();
}

void CParamViewerConfig::RecomputeMapping() {
  const int automatic = GetAutoPositionsCount();
  int requested = m_positionsCount;
  // A stored count below the record's own is kept: 5 stays 5 on an integer record of 0 to 10, but
  // drops to 2 on a boolean one.
  if (requested == -1 || (automatic != -1 && automatic < requested)) requested = automatic;
  ApplyPositionsCount(requested);

  m_min = m_info->GetMin();
  m_max = m_info->GetMax();
  const float span = m_max - m_min;
  // An empty range gets a factor of 0, which maps its values to 0 instead of dividing by zero.
  m_inverseSpan = span != 0.0f ? 1.0f / span : 0.0f;
  m_inverseLogSpan = 0.0f;
  if (m_min != 0.0f) {
    // With a minimum of 0 the ratio keeps its earlier value; both conversions test m_min before
    // they use the log factors.
    m_ratio = m_max / m_min;
    if (m_ratio != 1.0f) m_inverseLogSpan = 1.0f / std::log(m_ratio);
  }
  m_changed.Notify();
}

int CParamViewerConfig::GetAutoPositionsCount() const {
  switch (m_info->GetType()) {
    case Objects::eParamTypeInteger:
      return TruncateToInt(m_info->GetMax() + 1.0f - m_info->GetMin(), -1);
    case Objects::eParamTypeBoolean:
    case Objects::eParamTypeResetTrigger:
      return 2;
    default:
      return -1;
  }
}

}  // namespace Controls
}  // namespace DataModel
}  // namespace Nimbal
