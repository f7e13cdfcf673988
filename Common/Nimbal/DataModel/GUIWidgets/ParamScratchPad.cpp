#include "Nimbal/DataModel/GUIWidgets/ParamScratchPad.h"

#include "Nimbal/DataModel/IntConversion.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CParamScratchPad::CParamScratchPad(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& z)
    : m_x(x),
      m_y(y),
      m_z(z),
      m_mouse(&CLightWidget::GetDefaultMouseTarget(), *this, m_x, m_y, m_z),
      m_keyboard(&CLightWidget::GetDefaultKeyboardTarget(), *this, m_x, m_y, m_z) {
  SetFocusOnMouseOver(true);
  ConnectGraphics();
}

CParamScratchPad::~CParamScratchPad() { DisconnectGraphics(); }

void CParamScratchPad::EnableZAxis(bool on) {
  m_mouse.EnableFineEdit(on);
  m_keyboard.EnableFineEdit(on);
}

void CParamScratchPad::SetXPixelRange(int range) {
  if (range < 0) return;
  m_mouse.SetXPixelRange(range);
  m_keyboard.SetXPixelRange(range);
}

void CParamScratchPad::SetYPixelRange(int range) {
  if (range < 0) return;
  m_mouse.SetYPixelRange(range);
  m_keyboard.SetYPixelRange(range);
}

void CParamScratchPad::SetZPixelRange(int range) {
  if (range < 0) return;
  m_mouse.SetZPixelRange(range);
  m_keyboard.SetZPixelRange(range);
}

int CParamScratchPad::GetXPixelRange() const { return TruncateToInt(double(m_mouse.GetXPixelRange()) + 0.5, 0); }
int CParamScratchPad::GetYPixelRange() const { return TruncateToInt(double(m_mouse.GetYPixelRange()) + 0.5, 0); }
int CParamScratchPad::GetZPixelRange() const { return TruncateToInt(double(m_mouse.GetZPixelRange()) + 0.5, 0); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
