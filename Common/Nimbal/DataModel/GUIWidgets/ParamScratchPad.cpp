/*
 * Wraps three capture parameters in controls and lets one mouse and one keyboard control work on
 * the same three wrappers. Settings are written to both input controls, so that a drag and a key
 * step use the same range. The getters read the mouse control alone, which speaks for both as long
 * as the ranges are set through this widget. The derived pad adds only its drawing.
 */
#include "Nimbal/DataModel/GUIWidgets/ParamScratchPad.h"

#include "Nimbal/DataModel/IntConversion.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// The controls chain in front of the light widget's own targets: the base's
// (not the overrides, which return the controls themselves).
CParamXYZPad::CParamXYZPad(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& z)
    : m_x(x),
      m_y(y),
      m_z(z),
      m_mouse(&CLightWidget::GetDefaultMouseTarget(), *this, m_x, m_y, m_z),
      m_keyboard(&CLightWidget::GetDefaultKeyboardTarget(), *this, m_x, m_y, m_z) {
  SetFocusOnMouseOver(true);
}

CParamXYZPad::~CParamXYZPad() {}

void CParamXYZPad::EnableZAxis(bool on) {
  m_mouse.EnableFineEdit(on);
  m_keyboard.EnableFineEdit(on);
}

void CParamXYZPad::SetXPixelRange(int range) {
  if (range < 0) return;
  m_mouse.SetXPixelRange(range);
  m_keyboard.SetXPixelRange(range);
}

void CParamXYZPad::SetYPixelRange(int range) {
  if (range < 0) return;
  m_mouse.SetYPixelRange(range);
  m_keyboard.SetYPixelRange(range);
}

void CParamXYZPad::SetZPixelRange(int range) {
  if (range < 0) return;
  m_mouse.SetZPixelRange(range);
  m_keyboard.SetZPixelRange(range);
}

int CParamXYZPad::GetXPixelRange() const { return TruncateToInt(double(m_mouse.GetXPixelRange()) + 0.5, 0); }
int CParamXYZPad::GetYPixelRange() const { return TruncateToInt(double(m_mouse.GetYPixelRange()) + 0.5, 0); }
int CParamXYZPad::GetZPixelRange() const { return TruncateToInt(double(m_mouse.GetZPixelRange()) + 0.5, 0); }

// --- scratch pad -----------------------------------------------------------

CParamScratchPad::CParamScratchPad(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& z)
    : CParamXYZPad(x, y, z) {
  // Done here and not in the base constructor, where the virtual GetGraphics could not yet reach
  // this class and m_graphics would not exist.
  ConnectGraphics();
}

// The drawing is disconnected while m_graphics is still alive; in the base destructor it would
// already be gone.
CParamScratchPad::~CParamScratchPad() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
