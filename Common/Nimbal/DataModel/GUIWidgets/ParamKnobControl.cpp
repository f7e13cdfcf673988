/*
 * Turns mouse and keyboard input into position changes of one parameter control, grouped into
 * captures. A left drag computes the position from an anchor point and a base position, while the
 * wheel and the step keys add a step from StepOf to the current position. Shift sets the control's
 * fine mode, which both ways of moving read back from the control. A step key opens a capture that
 * its release closes, unless a fine-edit dialog is holding the control.
 */
#include "Nimbal/DataModel/GUIWidgets/ParamKnobControl.h"

#include "Nimbal/DataModel/GUIWidgets/GUISysFineEditDialog.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

float FineScaleOf(const Controls::IParamControl& control) {
  return control.IsFineMode() && control.GetFineRatio() > 0 ? 1.0f / static_cast<float>(control.GetFineRatio()) : 1.0f;
}

float StepOf(const Controls::IParamControl& control, float pixelRange) {
  const float positionStep = control.GetPositionStep();
  // A count of 5 gives steps of 0.25, so four steps cross the whole range. Fine mode has no effect
  // on this branch.
  if (positionStep > 0.0f) return positionStep > 1.0f ? 1.0f / (positionStep - 1.0f) : 0.0f;
  // A range of 60 gives 1/60 per unit, or 1/600 in fine mode with a ratio of 10.
  return pixelRange != 0.0f ? FineScaleOf(control) / pixelRange : 0.0f;
}

namespace {

bool ShiftDown(const GUI::IMouseEvent& e) { return e.IsModifierDown(GUI::kModifierShift); }

}  // namespace

// --- mouse ---------------------------------------------------------------

CParamKnobMouseControl::CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget,
                                               CPushableWidgetState& state, Controls::IParamControl& control)
    : GUI::CMouseTarget(next),
      m_widget(widget),
      m_state(state),
      m_control(control),
      m_dragging(false),
      m_lastFineMode(false),
      m_base(0.0f),
      m_pixelRange(60.0f),
      m_horizontal(false) {}

// Defined here because unique_ptr needs the complete dialog type to delete it, and the header only
// declares that type.
CParamKnobMouseControl::~CParamKnobMouseControl() {}

float CParamKnobMouseControl::FineScale() const { return FineScaleOf(m_control); }

void CParamKnobMouseControl::OnLeftButtonDown(GUI::IMouseEvent& e) {
  m_control.SetFineMode(ShiftDown(e));
  if (e.IsModifierDown(GUI::kModifierOption)) {
    m_control.BeginCapture();
    m_control.ResetToDefault();
    m_control.EndCapture();
  } else {
    m_dragging = true;
    // Later drag events measure from this base and anchor instead of adding up small moves, so
    // rounding does not build up and returning to the anchor restores the base position.
    m_base = m_control.GetPosition();
    m_anchor = m_last = e.GetPosition();
    m_lastFineMode = m_control.IsFineMode();
    m_control.BeginCapture();
    m_state.SetPushed(true);
  }
  GUI::CMouseTarget::OnLeftButtonDown(e);
}

void CParamKnobMouseControl::OnMouseDrag(GUI::IMouseEvent& e) {
  if (m_dragging) {
    m_control.SetFineMode(ShiftDown(e));
    const bool fine = m_control.IsFineMode();
    // Without a new anchor the pixels already dragged would be rescaled and the position would
    // jump: 30 pixels of a 60 range are worth 0.5, but only 0.05 once a fine ratio of 10 applies.
    if (fine != m_lastFineMode) {
      m_anchor = m_last;
      m_base = m_control.GetPosition();
    }
    const Core::C2DPoint p = e.GetPosition();
    if (m_pixelRange != 0.0f) {
      // Event y grows downwards, hence the swapped order for a vertical drag: 15 pixels up with a
      // range of 60 add 0.25.
      const int pixels = m_horizontal ? p.x - m_anchor.x : m_anchor.y - p.y;
      m_control.SetPosition(m_base + FineScale() * static_cast<float>(pixels) / m_pixelRange);
    }
    m_last = p;
    m_lastFineMode = fine;
  }
  GUI::CMouseTarget::OnMouseDrag(e);
}

void CParamKnobMouseControl::OnLeftButtonUp(GUI::IMouseEvent& e) {
  m_control.SetFineMode(ShiftDown(e));
  m_dragging = false;
  m_control.EndCapture();
  m_state.SetPushed(false);
  GUI::CMouseTarget::OnLeftButtonUp(e);
}

// The capture stays open until OnRightButtonUp, so the reset and the hold form one gesture.
void CParamKnobMouseControl::OnRightButtonDown(GUI::IMouseEvent& e) {
  m_control.BeginCapture();
  m_control.ResetToDefault();
  GUI::CMouseTarget::OnRightButtonDown(e);
}

void CParamKnobMouseControl::OnRightButtonUp(GUI::IMouseEvent& e) {
  m_control.EndCapture();
  GUI::CMouseTarget::OnRightButtonUp(e);
}

void CParamKnobMouseControl::OnLeftDoubleClick(GUI::IMouseEvent& e) {
  m_dialog.reset();  // its window, if still open, goes with it
  m_dialog.reset(new CGUISysParamFineEditDialog(m_control));
  OpenFineEditDialog(*m_dialog, m_widget, e.GetPosition());
  GUI::CMouseTarget::OnLeftDoubleClick(e);
}

void CParamKnobMouseControl::OnMouseWheel(GUI::IMouseWheelEvent& e) {
  m_control.SetFineMode(e.IsModifierDown(GUI::kModifierShift));
  const float step = static_cast<float>(e.GetDelta()) * StepOf(m_control, m_pixelRange);
  m_control.BeginCapture();
  m_control.SetPosition(m_control.GetPosition() + step);
  m_control.EndCapture();
  // The wheel has no release event that could clear fine mode, so it is cleared here after the
  // step.
  m_control.SetFineMode(false);
  GUI::CMouseTarget::OnMouseWheel(e);
}

// --- keyboard ------------------------------------------------------------

CParamKnobKeyboardControl::CParamKnobKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget,
                                                     Controls::IParamControl& control)
    : GUI::CKeyboardTarget(next), m_widget(widget), m_control(control), m_pixelRange(60.0f) {}

CParamKnobKeyboardControl::~CParamKnobKeyboardControl() {}

float CParamKnobKeyboardControl::KeyStep() const { return StepOf(m_control, m_pixelRange); }

// Leaves the capture open on purpose: OnKeyUp ends it, which makes a held key a single gesture.
void CParamKnobKeyboardControl::Step(float delta) {
  m_control.BeginCapture();
  m_control.SetPosition(m_control.GetPosition() + delta);
}

void CParamKnobKeyboardControl::OnKeyDown(GUI::IKeyEvent& e) {
  m_control.SetFineMode(e.IsModifierDown(GUI::kModifierShift));
  // Read after SetFineMode, since the step depends on the mode just set.
  const float step = KeyStep();  // the repeat count is always 1 here
  const int c = e.GetCharacter();
  // Only plus and minus follow a reversed control; the arrow and page keys keep their direction.
  const float sign = m_control.IsReversed() ? -1.0f : 1.0f;
  switch (e.GetKeyCode()) {
    case GUI::kKeyUp:
    case GUI::kKeyRight: Step(step); break;
    case GUI::kKeyDown:
    case GUI::kKeyLeft: Step(-step); break;
    case GUI::kKeyPageUp: Step(step * m_control.GetPageFactor()); break;
    case GUI::kKeyPageDown: Step(-step * m_control.GetPageFactor()); break;
    default:
      if (c == '+') Step(sign * step);
      else if (c == '-') Step(-sign * step);
      else if (c == 'd' || c == 'D') m_control.ResetToDefault();
      else if (c == 'e' || c == 'E') {
        m_dialog.reset();  // one dialog at a time: the previous one closes
        m_dialog.reset(new CGUISysParamFineEditDialog(m_control));
        OpenFineEditDialog(*m_dialog, m_widget, Core::C2DPoint(0, 0));
      }
      break;
  }
  GUI::CKeyboardTarget::OnKeyDown(e);
}

void CParamKnobKeyboardControl::OnKeyUp(GUI::IKeyEvent& e) {
  m_control.SetFineMode(e.IsModifierDown(GUI::kModifierShift));
  // The release of the 'e' that opened a dialog, or of any key while one is
  // open on the control (opened by a key or a double click), must not end the
  // gesture the dialog's value belongs to.
  if (IsOwnKey(e) && !IsFineEditOpen()) m_control.EndCapture();
  GUI::CKeyboardTarget::OnKeyUp(e);
}

// Asks by control and not through m_dialog, so a dialog opened by a double click in the mouse
// control counts too.
bool CParamKnobKeyboardControl::IsFineEditOpen() const { return CGUISysParamFineEditDialog::IsHolding(m_control); }

bool CParamKnobKeyboardControl::IsOwnKey(GUI::IKeyEvent& e) const {
  const int c = e.GetCharacter();
  if (c == '+' || c == '-' || c == 'd' || c == 'D' || c == 'e' || c == 'E') return true;
  const int code = e.GetKeyCode();
  // The range test relies on the arrow and page key codes lying together between kKeyUp and
  // kKeyPageDown. Shift is included so that WantsKey also claims it.
  return code == GUI::kKeyShift || (code >= GUI::kKeyUp && code <= GUI::kKeyPageDown);
}

bool CParamKnobKeyboardControl::WantsKey(GUI::IKeyEvent& e) {
  return IsOwnKey(e) || GUI::CKeyboardTarget::WantsKey(e);
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
