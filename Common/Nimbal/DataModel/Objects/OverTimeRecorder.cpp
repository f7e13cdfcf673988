/*
 * Records a parameter or a curve by polling it. A timer runs OnTimer, which computes the seconds
 * since Start and has the derived class's Sample add the source's current value to its history. A
 * change that is undone between two ticks leaves no trace. Refresh time and duration together
 * decide how many entries are kept. The derived constructors connect the source first and call
 * Start last.
 */
#include "Nimbal/DataModel/Objects/OverTimeRecorder.h"

#include <algorithm>

#include "Nimbal/DataModel/IntConversion.h"
#include "Nimbal/DataModel/TimingBounds.h"
#include "Nimbal/Math/Constant.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// ---- the shared part ----

COverTimeRecorder::COverTimeRecorder(System::ITimerProvider* timers, const System::IClock* clock, int refreshTimeMs,
                                     int maxHistory)
    : m_clock(clock != nullptr ? *clock : System::GetSystemClock()),
      m_timerCommand(this, &COverTimeRecorder::OnTimer),
      m_timer(timers, m_timerCommand),
      m_refreshTime(static_cast<float>(refreshTimeMs)),
      m_durationSeconds(0.0f),
      m_maxHistory(maxHistory),
      m_running(true),
      m_startMs(0.0) {}

COverTimeRecorder::~COverTimeRecorder() {}

void COverTimeRecorder::Start(int refreshTimeMs) {
  // On the first start the duration is still 0, so this sizes the history to 0 entries;
  // SetDuration then gives it its real size.
  SetRefreshTime(refreshTimeMs);
  SetDuration(kDefaultDurationMs);
  // The zero point for the times passed to Sample.
  m_startMs = m_clock.GetMilliseconds();
}

void COverTimeRecorder::SetRefreshTime(int ms) {
  ms = ClampRefreshTime(ms);
  // Must precede ResizeHistory, which divides by it.
  m_refreshTime = static_cast<float>(ms);
  m_timer.Start(ms);
  ResizeHistory();
}

void COverTimeRecorder::SetDuration(int ms) {
  ms = ClampDuration(ms);
  m_durationSeconds = static_cast<float>(ms) * 0.001f;
  // The history and the time axis are both updated before OnDurationChanged, so that hook finds
  // them in agreement.
  SetHistoryDuration(m_durationSeconds);
  ResizeHistory();
  SetTimeInfo(MakeTimeInfo(m_durationSeconds));
  OnDurationChanged();
}

// One entry per refresh within the duration, fractions dropped: 10 seconds at 30 ms give 10000 /
// 30, so 333 entries. The count is held between 0 and m_maxHistory, so a long duration with a
// short refresh time can keep fewer entries than it spans.
void COverTimeRecorder::ResizeHistory() {
  const int milliseconds = TruncateToInt(1000.0f * m_durationSeconds, 0);
  const int count = TruncateToInt(static_cast<float>(milliseconds) / m_refreshTime, 0);
  SetHistoryCount(std::min(std::max(count, 0), m_maxHistory));
}

CParamInfo COverTimeRecorder::MakeTimeInfo(float durationSeconds) {
  // A duration of 10 seconds passes -10 and 0, whereas the time given to Sample counts up from 0.
  return CParamInfo(2, -durationSeconds, 0.0f, 0.0f, "time", "s", "");
}

void COverTimeRecorder::OnTimer() {
  // The timer itself keeps ticking while recording is off.
  if (!m_running) return;
  // The start is subtracted before narrowing to float, so a large clock reading does not cost
  // precision; 1250 ms after the start gives 1.25.
  const float seconds = static_cast<float>((m_clock.GetMilliseconds() - m_startMs) * 0.001);
  if (Sample(seconds)) NotifyValueChanged();
}

// ---- a parameter over time ----

CCurveFromParamOverTime::CCurveFromParamOverTime(System::ITimerProvider* timers, IConstCaptureParam* source,
                                                 const System::IClock* clock)
    : COverTimeRecorder(timers, clock, kDefaultRefreshTimeMs, kMaxRecordedValues), m_source(nullptr) {
  Connect(source);
  Start(kDefaultRefreshTimeMs);
}

CCurveFromParamOverTime::~CCurveFromParamOverTime() {}

// A null source leaves the recorder disconnected with a default of 0. The y axis record is then
// left as the last source set it.
void CCurveFromParamOverTime::Connect(IConstCaptureParam* source) {
  Disconnect();
  m_source = source;
  if (source == nullptr) return;
  m_history.SetDefaultValue(source->GetInfo().GetDefault());
  m_info.SetYInfo(source->GetInfo());
}

void CCurveFromParamOverTime::Disconnect() {
  m_source = nullptr;
  m_history.SetDefaultValue(0.0f);
}

bool CCurveFromParamOverTime::Sample(float seconds) {
  // False keeps OnTimer from notifying when nothing was recorded.
  if (m_source == nullptr) return false;
  m_history.AddValue(seconds, m_source->GetValue());
  return true;
}

// ---- a curve over time ----

CCaptureSurfaceFromCurveOverTime::CCaptureSurfaceFromCurveOverTime(System::ITimerProvider* timers,
                                                                   IConstCaptureCurve* source,
                                                                   const System::IClock* clock)
    : COverTimeRecorder(timers, clock, kDefaultRefreshTimeMs, kMaxRecordedCurves), m_source(nullptr) {
  Connect(source);
  Start(kDefaultRefreshTimeMs);
}

CCaptureSurfaceFromCurveOverTime::~CCaptureSurfaceFromCurveOverTime() {}

void CCaptureSurfaceFromCurveOverTime::Connect(IConstCaptureCurve* source) {
  // This also notifies, so listeners are called before the new source is set, even when one source
  // directly replaces another.
  Disconnect();
  m_source = source;
  if (source == nullptr) return;
  // Stands for the curve's default by its y default alone, as a flat curve; an explicit default
  // curve of the source is not used.
  const Math::CConstantFunction flat(source->GetInfo().GetYInfo().GetDefault());
  m_history.SetDefaultCurve(&flat);
  // The axes shift by one: the curve's x becomes the surface's y, and its y becomes the surface's
  // z.
  m_info.SetYInfo(source->GetInfo().GetXInfo());
  m_info.SetZInfo(source->GetInfo().GetYInfo());
}

void CCaptureSurfaceFromCurveOverTime::Disconnect() {
  m_source = nullptr;
  m_history.SetDefaultCurve(nullptr);
  // Unlike the parameter recorder, this one announces the loss of its source at once, since later
  // ticks without a source do not notify.
  NotifyValueChanged();
}

bool CCaptureSurfaceFromCurveOverTime::Sample(float seconds) {
  if (m_source == nullptr) return false;
  m_history.AddCurve(seconds, m_source->GetValue());
  return true;
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
