/*
 * Turns mouse and key events into edits of three parameter controls. A drag holds its captures
 * from button down to button up, a wheel turn opens and closes its own, and a key step leaves its
 * capture open for the key up. Drag positions are computed from an anchor point and the positions
 * held there, not summed event by event, so rounding does not build up. The mouse and the keyboard
 * control each have their own ranges, fine-edit switch and dialog, so a setting has to be given to
 * both.
 */
#include "Nimbal/DataModel/GUIWidgets/ScratchPadControl.h"

#include <initializer_list>

#include "Nimbal/DataModel/GUIWidgets/GUISysFineEditDialog.h"
#include "Nimbal/DataModel/GUIWidgets/ParamKnobControl.h"
#include "Nimbal/GUI/OSXGUIUtils.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

using Core::C2DPoint;

namespace {

// The drag factor of an axis: 1 / its fine ratio in fine mode (a positive ratio), else 1.
float DragScale(bool fine, const Controls::IParamControl& control) {
  // A fine ratio of 10 gives 0.1; a ratio of 0 gives 1, which also avoids the division by zero.
  return fine && control.GetFineRatio() > 0 ? 1.0f / float(control.GetFineRatio()) : 1.0f;
}

}  // namespace

CScratchPadAxes::CScratchPadAxes(GUI::ILightWidget& widget, Controls::IParamControl& x, Controls::IParamControl& y,
                                 Controls::IParamControl& z)
    : m_widget(widget), m_x(x), m_y(y), m_z(z), m_xRange(40.0f), m_yRange(40.0f), m_zRange(40.0f), m_fineEdit(true) {}

// Defined here because unique_ptr needs the complete dialog type to delete it, and the header only
// declares that type.
CScratchPadAxes::~CScratchPadAxes() {}

void CScratchPadAxes::OpenZDialog(const C2DPoint& at) {
  // A single reset(new ...) would build the new dialog while the old one still exists, leaving two
  // on z for a moment.
  m_dialog.reset();  // its window, if still open, goes with it
  m_dialog.reset(new CGUISysParamFineEditDialog(m_z));
  OpenFineEditDialog(*m_dialog, m_widget, at);
}

// Asks by parameter control and not through m_dialog, so a dialog opened by the other input
// control on the same z counts as well.
bool CScratchPadAxes::IsFineEditOpen() const { return CGUISysParamFineEditDialog::IsHolding(m_z); }

// --- mouse ---------------------------------------------------------------

CScratchPadMouseControl::CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget,
                                                 Controls::IParamControl& x, Controls::IParamControl& y,
                                                 Controls::IParamControl& z)
    : GUI::CMouseTarget(next),
      CScratchPadAxes(widget, x, y, z),
      m_dragging(false),
      m_fine(false),
      m_xStart(0.0f),
      m_yStart(0.0f) {}

void CScratchPadMouseControl::OnLeftButtonDown(GUI::IMouseEvent& e) {
  if (e.IsModifierDown(GUI::kModifierOption)) {
    // Three passes, so that all captures are open before the first reset and none closes before
    // the last. m_dragging is not set, so this press starts no drag.
    for (Controls::IParamControl* c : {&m_x, &m_y, &m_z}) c->BeginCapture();
    for (Controls::IParamControl* c : {&m_x, &m_y, &m_z}) c->ResetToDefault();
    for (Controls::IParamControl* c : {&m_x, &m_y, &m_z}) c->EndCapture();
  } else {
    m_dragging = true;
    m_xStart = m_x.GetPosition();
    m_yStart = m_y.GetPosition();
    // m_fine may still hold the value of the last drag. The first drag event then re-anchors at
    // m_last, which is this same point, so nothing moves.
    m_anchor = m_last = e.GetPosition();
    const bool shift = e.IsModifierDown(GUI::kModifierShift);
    m_x.SetFineMode(shift);
    m_y.SetFineMode(shift);
    m_x.BeginCapture();
    m_y.BeginCapture();
  }
  GUI::CMouseTarget::OnLeftButtonDown(e);
}

void CScratchPadMouseControl::OnMouseDrag(GUI::IMouseEvent& e) {
  if (m_dragging) {
    const bool shift = e.IsModifierDown(GUI::kModifierShift);
    m_x.SetFineMode(shift);
    m_y.SetFineMode(shift);
    // One fine axis puts the whole drag in fine mode, though each axis is still scaled by its own
    // ratio.
    const bool fine = m_x.IsFineMode() || m_y.IsFineMode();
    if (fine != m_fine) {  // Shift changed: go on from here, without a jump
      m_anchor = m_last;
      m_xStart = m_x.GetPosition();
      m_yStart = m_y.GetPosition();
    }
    const C2DPoint p = e.GetPosition();
    // With a range of 40 and a start of 0.5, 10 pixels to the right give 0.5 + 10 / 40 = 0.75. If
    // Shift then goes down with a fine ratio of 10, the next 4 pixels add 0.1 * 4 / 40 = 0.01.
    if (m_xRange != 0.0f)
      m_x.SetPosition(DragScale(fine, m_x) * float(p.x - m_anchor.x) / m_xRange + m_xStart);
    // The difference is turned around because y grows downwards: going up from 30 to 20 with a
    // range of 40 adds 0.25.
    if (m_yRange != 0.0f)
      m_y.SetPosition(DragScale(fine, m_y) * float(m_anchor.y - p.y) / m_yRange + m_yStart);
    m_last = p;
    m_fine = fine;
  }
  GUI::CMouseTarget::OnMouseDrag(e);
}

void CScratchPadMouseControl::OnLeftButtonUp(GUI::IMouseEvent& e) {
  // After an Option press the captures are closed already, so only a real drag ends them here.
  if (m_dragging) {
    m_dragging = false;
    m_x.EndCapture();
    m_y.EndCapture();
  }
  const bool shift = e.IsModifierDown(GUI::kModifierShift);
  m_x.SetFineMode(shift);
  m_y.SetFineMode(shift);
  GUI::CMouseTarget::OnLeftButtonUp(e);
}

void CScratchPadMouseControl::OnRightButtonDown(GUI::IMouseEvent& e) {
  for (Controls::IParamControl* c : {&m_x, &m_y, &m_z}) {
    c->BeginCapture();
    c->ResetToDefault();
  }
  GUI::CMouseTarget::OnRightButtonDown(e);
}

void CScratchPadMouseControl::OnRightButtonUp(GUI::IMouseEvent& e) {
  for (Controls::IParamControl* c : {&m_x, &m_y, &m_z}) c->EndCapture();
  GUI::CMouseTarget::OnRightButtonUp(e);
}

void CScratchPadMouseControl::OnLeftDoubleClick(GUI::IMouseEvent& e) {
  if (IsFineEditEnabled()) OpenZDialog(e.GetPosition());
  GUI::CMouseTarget::OnLeftDoubleClick(e);
}

void CScratchPadMouseControl::OnMouseWheel(GUI::IMouseWheelEvent& e) {
  m_z.BeginCapture();
  m_z.SetFineMode(e.IsModifierDown(GUI::kModifierShift));
  // For a continuous parameter outside fine mode, a delta of 2 with a range of 40 moves z by 0.05.
  const float change = float(e.GetDelta()) * StepOf(m_z, m_zRange);
  m_z.SetPosition(m_z.GetPosition() + change);
  // Fine mode lasts for this event only, so it cannot carry over into the next edit of z.
  m_z.SetFineMode(false);
  m_z.EndCapture();
  GUI::CMouseTarget::OnMouseWheel(e);
}

// --- keyboard ------------------------------------------------------------

CScratchPadKeyboardControl::CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget,
                                                       Controls::IParamControl& x, Controls::IParamControl& y,
                                                       Controls::IParamControl& z)
    : GUI::CKeyboardTarget(next), CScratchPadAxes(widget, x, y, z) {}

void CScratchPadKeyboardControl::SetFineModes(bool fine) {
  for (Controls::IParamControl* c : {&m_x, &m_y, &m_z}) c->SetFineMode(fine);
}

namespace {

// Begins a capture and moves the position by delta (the control clamps).
void Step(Controls::IParamControl& control, float delta) {
  // No matching EndCapture here: OnKeyUp ends the capture, so the gesture lasts until the key is
  // released.
  control.BeginCapture();
  control.SetPosition(control.GetPosition() + delta);
}

}  // namespace

void CScratchPadKeyboardControl::OnKeyDown(GUI::IKeyEvent& e) {
  SetFineModes(e.IsModifierDown(GUI::kModifierShift));
  const float n = 1.0f;  // the repeat count is always 1 here
  const float x = n * StepOf(m_x, m_xRange), y = n * StepOf(m_y, m_yRange);
  // On a reversed control a lower position means a higher value, so a step of 0.025 becomes -0.025
  // for '+'.
  const float z = (m_z.IsReversed() ? -n : n) * StepOf(m_z, m_zRange);  // + always raises the value
  const int c = e.GetCharacter();
  // Key codes are tried first; the character counts only for keys that are not listed.
  switch (e.GetKeyCode()) {
    case GUI::kKeyUp: Step(m_y, y); break;
    case GUI::kKeyDown: Step(m_y, -y); break;
    case GUI::kKeyLeft: Step(m_x, -x); break;
    case GUI::kKeyRight: Step(m_x, x); break;
    case GUI::kKeyPageUp: Step(m_y, y * m_y.GetPageFactor()); break;
    case GUI::kKeyPageDown: Step(m_y, -y * m_y.GetPageFactor()); break;
    default:
      if (c == '+') Step(m_z, z);
      else if (c == '-') Step(m_z, -z);
      else if (c == 'd' || c == 'D') {
        for (Controls::IParamControl* axis : {&m_x, &m_y, &m_z}) axis->ResetToDefault();
      } else if ((c == 'e' || c == 'E') && IsFineEditEnabled()) {
        // A key has no pointer position, so the dialog opens at the widget's middle: (100, 50) for
        // a size of 200 by 100.
        const C2DPoint size = m_widget.GetSize();
        OpenZDialog(C2DPoint(size.x / 2, size.y / 2));
      }
      break;
  }
  GUI::CKeyboardTarget::OnKeyDown(e);
}

void CScratchPadKeyboardControl::OnKeyUp(GUI::IKeyEvent& e) {
  // The release of the 'e' that opened a dialog, or of any key while one is
  // open on z (opened by a key or a double click), leaves z's gesture to it.
  if (WantsKey(e)) {
    for (Controls::IParamControl* c : {&m_x, &m_y, &m_z})
      if (c != &m_z || !IsFineEditOpen()) c->EndCapture();
  }
  // Runs for keys the control does not want, too, so the fine modes follow the Shift state of each
  // release.
  SetFineModes(e.IsModifierDown(GUI::kModifierShift));
  GUI::CKeyboardTarget::OnKeyUp(e);
}

bool CScratchPadKeyboardControl::WantsKey(GUI::IKeyEvent& e) {
  const int c = e.GetCharacter();
  // OnKeyUp relies on this list as well: a character that starts a capture in OnKeyDown must be
  // here, or its release might leave the capture open.
  if (c == '+' || c == '-' || c == 'd' || c == 'D' || c == 'e' || c == 'E') return true;
  const int code = e.GetKeyCode();
  // Takes the codes as one run. The keys in OnKeyDown's switch must stay inside it for the same
  // reason.
  if (code >= GUI::kKeyUp && code <= GUI::kKeyPageDown) return true;
  return GUI::CKeyboardTarget::WantsKey(e);
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
