/*
 * Evaluates a bound function at the values of its bound parameters, with the subscriptions and the
 * capture state kept in a shared base class. Each setter stores its pointer and calls BindInput,
 * which moves that slot's subscriptions from the old input to the new one. Notifications then come
 * back through commands: value changes are passed on, record changes reach OnInputInfoChanged, and
 * captures reach the two capture handlers with the slot they concern. The derived destructors must
 * unbind, because the base destructor disconnects nothing.
 */
#include "Nimbal/DataModel/Objects/ValueAtPointParam.h"

namespace Nimbal {
namespace DataModel {
namespace Objects {

// Runs one capture handler of the object for one input.
class CValueAtPointParam::CCaptureCommand : public Core::ICommand {
public:
  typedef void (CValueAtPointParam::*Handler)(SInput&);
  CCaptureCommand(CValueAtPointParam& owner, SInput& input, Handler handler)
      : m_owner(owner), m_input(input), m_handler(handler) {}
  void Execute() override { (m_owner.*m_handler)(m_input); }

private:
  CValueAtPointParam& m_owner;
  // Refers to an element of the owner's fixed array, so it stays valid while the slot is rebound.
  SInput& m_input;
  Handler m_handler;
};

CValueAtPointParam::CValueAtPointParam()
    : m_info(2, 0.0f, 0.0f, 0.0f, "", "", ""),
      m_inputChanged(this, &CValueAtPointParam::OnInputChanged),
      m_infoChanged(this, &CValueAtPointParam::OnInputInfoChanged),
      m_silent(false) {}

CValueAtPointParam::~CValueAtPointParam() {}

bool CValueAtPointParam::IsCaptured() const {
  for (const SInput& input : m_inputs) {
    if (input.captured) return true;
  }
  return false;
}

void CValueAtPointParam::BindInput(int slot, Core::IConstCapture* capture, Core::IValueChangedEventProvider* values) {
  SInput& input = m_inputs[slot];
  // A slot without an input has no subscriptions to undo, as on the first binding.
  if (input.capture != nullptr) {
    input.values->GetValueChangedEventProvider().Disconnect(&m_inputChanged);
    // The provider was given this command by reference, so it is disconnected before the reset
    // below destroys it.
    input.capture->GetBeginCaptureEventProvider().Disconnect(input.begin.get());
    input.capture->GetEndCaptureEventProvider().Disconnect(input.end.get());
    input.begin.reset();
    input.end.reset();
    // Released with its input: the object's capture must not outlive them all.
    if (input.captured) OnInputEndCapture(input);
  }
  input.capture = capture;
  input.values = values;
  if (capture == nullptr) return;
  values->GetValueChangedEventProvider().Connect(m_inputChanged);
  // Each slot gets its own pair of commands, because Execute carries no argument that would tell
  // which input began or ended a capture.
  input.begin.reset(new CCaptureCommand(*this, input, &CValueAtPointParam::OnInputBeginCapture));
  input.end.reset(new CCaptureCommand(*this, input, &CValueAtPointParam::OnInputEndCapture));
  capture->GetBeginCaptureEventProvider().Connect(*input.begin);
  capture->GetEndCaptureEventProvider().Connect(*input.end);
}

// The state is read before the flag changes, so only the step from no captured input to one
// notifies. If slot 0 begins and then slot 1, the second call finds was true and stays quiet; so
// does a repeated begin of one slot.
void CValueAtPointParam::OnInputBeginCapture(SInput& input) {
  const bool was = IsCaptured();
  input.captured = true;
  if (!was) m_beginCapture.Notify();
}

// With slots 0 and 1 captured, ending slot 0 leaves IsCaptured true and notifies nothing; ending
// slot 1 then notifies. An end for a slot that was not captured changes nothing. When silenced,
// the flag still drops but no listener is called.
void CValueAtPointParam::OnInputEndCapture(SInput& input) {
  const bool was = IsCaptured();
  input.captured = false;
  if (was && !IsCaptured() && !m_silent) m_endCapture.Notify();
}

// ---- curve(x) ----

CCaptureCurveValueParam::CCaptureCurveValueParam(IConstCaptureCurve* curve, IConstCaptureParam* x)
    : m_curve(nullptr), m_x(nullptr) {
  SetCurve(curve);
  SetXParam(x);
}

// Silence comes first, since unbinding a captured input would otherwise announce an end from an
// object being destroyed.
CCaptureCurveValueParam::~CCaptureCurveValueParam() {
  Silence();
  Disconnect();
}

float CCaptureCurveValueParam::GetValue() const {
  if (m_curve == nullptr || m_x == nullptr) return GetInfo().GetDefault();
  return m_curve->GetValue().Evaluate(m_x->GetValue());
}

void CCaptureCurveValueParam::Disconnect() {
  SetCurve(nullptr);
  SetXParam(nullptr);
}

void CCaptureCurveValueParam::SetCurve(IConstCaptureCurve* curve) {
  // Must run while m_curve still holds the old curve, as BindInput does not handle the record
  // subscription.
  if (m_curve != nullptr) m_curve->GetInfo().GetChangedEvent().Disconnect(&GetInfoChangedCommand());
  m_curve = curve;
  BindInput(0, curve, curve);
  if (curve == nullptr) return;
  // The event reports later changes only, so the current record is copied at binding. Unbinding
  // leaves the last copy in place, and GetValue then returns the default from it.
  OnInputInfoChanged();
  curve->GetInfo().GetChangedEvent().Connect(GetInfoChangedCommand());
}

void CCaptureCurveValueParam::SetXParam(IConstCaptureParam* x) {
  m_x = x;
  BindInput(1, x, x);
}

void CCaptureCurveValueParam::OnInputInfoChanged() {
  if (m_curve != nullptr) CopyInfo(m_curve->GetInfo().GetYInfo());
}

// ---- surface(x, y) ----

CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(IConstCaptureSurface* surface, IConstCaptureParam* x,
                                                     IConstCaptureParam* y)
    : m_surface(nullptr), m_x(nullptr), m_y(nullptr) {
  SetSurface(surface);
  SetXParam(x);
  SetYParam(y);
}

CCaptureSurfaceValueParam::~CCaptureSurfaceValueParam() {
  Silence();
  Disconnect();
}

float CCaptureSurfaceValueParam::GetValue() const {
  // One missing input is enough to fall back to the default, even if the other two are bound.
  if (m_surface == nullptr || m_x == nullptr || m_y == nullptr) return GetInfo().GetDefault();
  return m_surface->GetValue().Evaluate(m_x->GetValue(), m_y->GetValue());
}

void CCaptureSurfaceValueParam::Disconnect() {
  SetSurface(nullptr);
  SetXParam(nullptr);
  SetYParam(nullptr);
}

void CCaptureSurfaceValueParam::SetSurface(IConstCaptureSurface* surface) {
  if (m_surface != nullptr) m_surface->GetInfo().GetChangedEvent().Disconnect(&GetInfoChangedCommand());
  m_surface = surface;
  BindInput(0, surface, surface);
  if (surface == nullptr) return;
  OnInputInfoChanged();
  surface->GetInfo().GetChangedEvent().Connect(GetInfoChangedCommand());
}

// Only the surface shapes the record, so no record subscription is made for x or y.
void CCaptureSurfaceValueParam::SetXParam(IConstCaptureParam* x) {
  m_x = x;
  BindInput(1, x, x);
}

void CCaptureSurfaceValueParam::SetYParam(IConstCaptureParam* y) {
  m_y = y;
  BindInput(2, y, y);
}

void CCaptureSurfaceValueParam::OnInputInfoChanged() {
  if (m_surface != nullptr) CopyInfo(m_surface->GetInfo().GetZInfo());
}

}  // namespace Objects
}  // namespace DataModel
}  // namespace Nimbal
