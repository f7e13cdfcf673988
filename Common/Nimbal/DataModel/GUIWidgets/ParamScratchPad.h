#pragma once
// XYZ_PARAM_SCRATCH_PAD: a window-less pad that draws nothing and edits three
// parameters: dragging moves x and y by the distance moved (like a knob, not
// to the pointer's place), the wheel and '+' / '-' move z; the rest of its
// input is that of ScratchPadControl.h. Keys reach it while the pointer is
// over it. [main] throughout.

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/ScratchPadControl.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DEmptyGraphics.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// A light widget that edits three parameters through the scratch-pad
// controls, which it puts in front of its own input targets; the scratch pad
// and the joystick add their drawings.
class CParamXYZPad : public GUI::CLightWidget {
public:
  ~CParamXYZPad() override;

  GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_keyboard; }
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_mouse; }

  // Off: neither a double click nor 'e' opens the fine-edit dialog for z.
  void EnableZAxis(bool on);
  // Pixels of drag (wheel units for z) for the whole range, in both controls.
  // 0 freezes the axis; a negative range would only turn the axis around and
  // is ignored, the value -1 meaning "not given".
  void SetXPixelRange(int range);
  void SetYPixelRange(int range);
  void SetZPixelRange(int range);
  // Rounded to the nearest integer.
  int GetXPixelRange() const;
  int GetYPixelRange() const;
  int GetZPixelRange() const;

  Controls::CParamControl& GetXControl() { return m_x; }
  Controls::CParamControl& GetYControl() { return m_y; }
  Controls::CParamControl& GetZControl() { return m_z; }
  CScratchPadMouseControl& GetMouseControl() { return m_mouse; }
  CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboard; }

protected:
  // All borrowed: they must outlive the widget (or be replaced first).
  CParamXYZPad(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& z);

private:
  Controls::CParamControl m_x;
  Controls::CParamControl m_y;
  Controls::CParamControl m_z;
  CScratchPadMouseControl m_mouse;
  CScratchPadKeyboardControl m_keyboard;
};

class CParamScratchPad : public CParamXYZPad {
public:
  // All borrowed: they must outlive the widget (or be replaced first).
  CParamScratchPad(Objects::ICaptureParam& x, Objects::ICaptureParam& y, Objects::ICaptureParam& z);
  ~CParamScratchPad() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;

private:
  Graphics::C2DEmptyGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
