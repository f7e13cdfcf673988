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

class CScratchPadMouseControl : public GUI::CMouseTarget {
public:
  // All borrowed: they must outlive the control.
  CScratchPadMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget, Controls::IParamControl& x,
                          Controls::IParamControl& y, Controls::IParamControl& z);
  CScratchPadMouseControl(const CScratchPadMouseControl&) = delete;
  CScratchPadMouseControl& operator=(const CScratchPadMouseControl&) = delete;
  // Deletes the fine-edit dialog (and with it its window).
  ~CScratchPadMouseControl() override;

  void OnLeftButtonDown(GUI::IMouseEvent& e) override;
  void OnLeftButtonUp(GUI::IMouseEvent& e) override;
  void OnLeftDoubleClick(GUI::IMouseEvent& e) override;
  void OnRightButtonDown(GUI::IMouseEvent& e) override;
  void OnRightButtonUp(GUI::IMouseEvent& e) override;
  void OnMouseDrag(GUI::IMouseEvent& e) override;
  void OnMouseWheel(GUI::IMouseWheelEvent& e) override;

  void SetXPixelRange(int range) { m_xRange = static_cast<float>(range); }
  void SetYPixelRange(int range) { m_yRange = static_cast<float>(range); }
  void SetZPixelRange(int range) { m_zRange = static_cast<float>(range); }
  float GetXPixelRange() const { return m_xRange; }
  float GetYPixelRange() const { return m_yRange; }
  float GetZPixelRange() const { return m_zRange; }
  // Off: a double click opens no fine-edit dialog.
  void EnableFineEdit(bool enable) { m_fineEdit = enable; }
  bool IsFineEditEnabled() const { return m_fineEdit; }
  // The dialog opened last (null before the first).
  CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

private:
  GUI::ILightWidget& m_widget;
  Controls::IParamControl& m_x;
  Controls::IParamControl& m_y;
  Controls::IParamControl& m_z;
  bool m_dragging;
  bool m_fine;
  Core::C2DPoint m_anchor;
  Core::C2DPoint m_last;
  float m_xStart;
  float m_yStart;
  float m_xRange;
  float m_yRange;
  float m_zRange;
  bool m_fineEdit;
  std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
};

class CScratchPadKeyboardControl : public GUI::CKeyboardTarget {
public:
  // All borrowed: they must outlive the control.
  CScratchPadKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget, Controls::IParamControl& x,
                             Controls::IParamControl& y, Controls::IParamControl& z);
  CScratchPadKeyboardControl(const CScratchPadKeyboardControl&) = delete;
  CScratchPadKeyboardControl& operator=(const CScratchPadKeyboardControl&) = delete;
  // Deletes the fine-edit dialog (and with it its window).
  ~CScratchPadKeyboardControl() override;

  void OnKeyDown(GUI::IKeyEvent& e) override;
  // Ends the captures of all three axes on the release of any key it wants.
  void OnKeyUp(GUI::IKeyEvent& e) override;
  bool WantsKey(GUI::IKeyEvent& e) override;

  void SetXPixelRange(int range) { m_xRange = static_cast<float>(range); }
  void SetYPixelRange(int range) { m_yRange = static_cast<float>(range); }
  void SetZPixelRange(int range) { m_zRange = static_cast<float>(range); }
  float GetXPixelRange() const { return m_xRange; }
  float GetYPixelRange() const { return m_yRange; }
  float GetZPixelRange() const { return m_zRange; }
  // Off: 'e' opens no fine-edit dialog.
  void EnableFineEdit(bool enable) { m_fineEdit = enable; }
  bool IsFineEditEnabled() const { return m_fineEdit; }
  // The dialog opened last (null before the first).
  CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

private:
  void SetFineModes(bool fine);

  GUI::ILightWidget& m_widget;
  Controls::IParamControl& m_x;
  Controls::IParamControl& m_y;
  Controls::IParamControl& m_z;
  float m_xRange;
  float m_yRange;
  float m_zRange;
  bool m_fineEdit;
  std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
