#pragma once
// The input of knob-like widgets over a parameter control, chained in front of
// the light widget's own targets (every event is passed on after the control's
// own work):
//
//   left press        begin capture, pushed; Alt: reset to default in one capture
//   drag              position = base + s * pixels / range (up, or right when
//                     horizontal); s = 1 / fine ratio with Shift, re-anchored
//                     whenever Shift changes
//   left release      end capture, not pushed
//   right press/up    begin capture and reset / end capture
//   double click      the fine-edit dialog at the pointer
//   wheel             one position per unit (positions), else s * delta / range,
//                     in one capture
//   + - arrows pages  key steps, each key held is one capture; 'd' resets
//   'e'               the fine-edit dialog at the widget's top-left corner
//
// A parameter with a single position has no step: the wheel and the keys then
// leave it alone rather than dividing by zero. [main] throughout.

#include <memory>

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/GUI/InputTarget.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CPushableWidgetState;
class CGUISysParamFineEditDialog;

// 1 / fine ratio while the control is in fine mode (with a positive ratio), else 1.  [main]
float FineScaleOf(const Controls::IParamControl& control);
// One wheel unit or key step of the control: one position of a parameter with
// positions (none with a single position), else FineScaleOf / pixel range
// (none for a range of 0).  [main]
float StepOf(const Controls::IParamControl& control, float pixelRange);

class CParamKnobMouseControl : public GUI::CMouseTarget {
public:
  // All borrowed: they must outlive the control.
  CParamKnobMouseControl(GUI::IMouseTarget* next, GUI::ILightWidget& widget, CPushableWidgetState& state,
                         Controls::IParamControl& control);
  CParamKnobMouseControl(const CParamKnobMouseControl&) = delete;
  CParamKnobMouseControl& operator=(const CParamKnobMouseControl&) = delete;
  // Deletes the fine-edit dialog (and with it its window).
  ~CParamKnobMouseControl() override;

  void OnLeftButtonDown(GUI::IMouseEvent& e) override;
  void OnLeftButtonUp(GUI::IMouseEvent& e) override;
  void OnLeftDoubleClick(GUI::IMouseEvent& e) override;
  void OnRightButtonDown(GUI::IMouseEvent& e) override;
  void OnRightButtonUp(GUI::IMouseEvent& e) override;
  void OnMouseDrag(GUI::IMouseEvent& e) override;
  void OnMouseWheel(GUI::IMouseWheelEvent& e) override;

  void SetPixelRange(float range) { m_pixelRange = range; }
  float GetPixelRange() const { return m_pixelRange; }
  void SetHorizontalDrag(bool horizontal) { m_horizontal = horizontal; }
  bool IsHorizontalDrag() const { return m_horizontal; }
  // The dialog opened last (null before the first double click).
  CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

private:
  float FineScale() const;

  GUI::ILightWidget& m_widget;
  CPushableWidgetState& m_state;
  Controls::IParamControl& m_control;
  bool m_dragging;
  bool m_lastFineMode;
  Core::C2DPoint m_anchor;
  Core::C2DPoint m_last;
  float m_base;
  float m_pixelRange;
  bool m_horizontal;
  std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
};

class CParamKnobKeyboardControl : public GUI::CKeyboardTarget {
public:
  CParamKnobKeyboardControl(GUI::IKeyboardTarget* next, GUI::ILightWidget& widget, Controls::IParamControl& control);
  CParamKnobKeyboardControl(const CParamKnobKeyboardControl&) = delete;
  CParamKnobKeyboardControl& operator=(const CParamKnobKeyboardControl&) = delete;
  // Deletes the fine-edit dialog (and with it its window).
  ~CParamKnobKeyboardControl() override;

  void OnKeyDown(GUI::IKeyEvent& e) override;
  void OnKeyUp(GUI::IKeyEvent& e) override;
  bool WantsKey(GUI::IKeyEvent& e) override;

  void SetPixelRange(float range) { m_pixelRange = range; }
  float GetPixelRange() const { return m_pixelRange; }
  // The dialog opened last (null before the first 'e').
  CGUISysParamFineEditDialog* GetFineEditDialog() const { return m_dialog.get(); }

private:
  bool IsOwnKey(GUI::IKeyEvent& e) const;
  // A dialog's window is open on the control: it holds the capture until it closes.
  bool IsFineEditOpen() const;
  float KeyStep() const;
  void Step(float delta);

  GUI::ILightWidget& m_widget;
  Controls::IParamControl& m_control;
  float m_pixelRange;
  std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
