#pragma once
// The input of scratch pads and joysticks over three parameter controls,
// chained in front of the widget's own targets (every event is passed on after
// the control's own work):
//
//   left drag        x and y move by the distance dragged (right and up raise
//                    them), the pixel range being the whole range; Shift is
//                    fine, re-anchored whenever it changes so nothing jumps
//   Alt-click        x, y and z back to their defaults, each in one capture
//   right button     x, y and z reset on the press, captured until the release
//   wheel            z by one position a unit (positions), else by delta / range
//   + and -          z up and down in value, whatever its reverse
//   arrows, pages    x (left, right) and y (up, down, pages) by one step
//   'd'              x, y and z to their defaults without a capture
//   double click, 'e' the fine-edit dialog for z, when the z axis is on
//
// A pixel range of 0 freezes that axis' drag and the key step of a continuous
// parameter; nothing divides by it. [main] throughout.

#include <memory>

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/GUI/InputTarget.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUISysParamFineEditDialog;

// What the two controls share: the widget, the three axes, their pixel
// ranges (40 to start with), the z fine-edit switch and the dialog opened last.
class CScratchPadAxes {
public:
  // All borrowed: they must outlive the control.
  CScratchPadAxes(GUI::ILightWidget& widget, Controls::IParamControl& x, Controls::IParamControl& y,
                  Controls::IParamControl& z);
  CScratchPadAxes(const CScratchPadAxes&) = delete;
  CScratchPadAxes& operator=(const CScratchPadAxes&) = delete;
  // Deletes the fine-edit dialog (and with it its window).
  virtual ~CScratchPadAxes();

  void SetXPixelRange(int range) { m_xRange = static_cast<float>(range); }
  void SetYPixelRange(int range) { m_yRange = static_cast<float>(range); }
  void SetZPixelRange(int range) { m_zRange = static_cast<float>(range); }
  float GetXPixelRange() const { return m_xRange; }
  float GetYPixelRange() const { return m_yRange; }
  float GetZPixelRange() const { return m_zRange; }
  // Off: no fine-edit dialog for z (double click, 'e').
  void EnableFineEdit(bool enable) { m_fineEdit = enable; }
  bool IsFineEditEnabled() const { return m_fineEdit; }
  // The dialog opened last (null before the first).
  CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

protected:
  // Replaces the previous dialog by one for z, at a point of the widget.
  void OpenZDialog(const Core::C2DPoint& at);
  // A dialog's window is open on z: it holds the capture until it closes.
  bool IsFineEditOpen() const;

  GUI::ILightWidget& m_widget;
  Controls::IParamControl& m_x;
  Controls::IParamControl& m_y;
  Controls::IParamControl& m_z;
  float m_xRange;
  float m_yRange;
  float m_zRange;

private:
  bool m_fineEdit;
  std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
};

class CScratchPadMouseControl : public GUI::CMouseTarget, public CScratchPadAxes {
public:
  // All borrowed: they must outlive the control.
  CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget, Controls::IParamControl& x,
                          Controls::IParamControl& y, Controls::IParamControl& z);

  void OnLeftButtonDown(GUI::IMouseEvent& e) override;
  void OnLeftButtonUp(GUI::IMouseEvent& e) override;
  void OnLeftDoubleClick(GUI::IMouseEvent& e) override;
  void OnRightButtonDown(GUI::IMouseEvent& e) override;
  void OnRightButtonUp(GUI::IMouseEvent& e) override;
  void OnMouseDrag(GUI::IMouseEvent& e) override;
  void OnMouseWheel(GUI::IMouseWheelEvent& e) override;

private:
  bool m_dragging;
  bool m_fine;
  Core::C2DPoint m_anchor;
  Core::C2DPoint m_last;
  float m_xStart;
  float m_yStart;
};

class CScratchPadKeyboardControl : public GUI::CKeyboardTarget, public CScratchPadAxes {
public:
  // All borrowed: they must outlive the control.
  CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget, Controls::IParamControl& x,
                             Controls::IParamControl& y, Controls::IParamControl& z);

  void OnKeyDown(GUI::IKeyEvent& e) override;
  // Ends the captures of all three axes on the release of any key it wants.
  void OnKeyUp(GUI::IKeyEvent& e) override;
  bool WantsKey(GUI::IKeyEvent& e) override;

private:
  void SetFineModes(bool fine);
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
