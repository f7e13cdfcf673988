#pragma once
// IMAGE_PARAM_BUTTON: each click steps the parameter to its next position,
// back to the first after the last while looping (the default); with two
// positions it is an on/off button that toggles on release. The press opens
// the capture, the release over the widget steps inside it and ends it; a
// release elsewhere only ends it. Return, the arrows and the page keys click
// too; 'd' resets without a capture, Alt-click and the right button inside
// one. Drawn like the knob: the frame is the position, the strip the state.
// [main] throughout.

#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Nimbal/DataModel/GUIWidgets/PushButtonUserControl.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CButtonUserControl : public CPushButtonUserControl {
public:
  // All borrowed: they must outlive the control.
  CButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard, GUI::ILightWidget& widget,
                     Controls::IParamControl& control, CPushableWidgetState& state);

  void OnLeftButtonDown(GUI::IMouseEvent& e) override;
  void OnLeftButtonUp(GUI::IMouseEvent& e) override;
  void OnRightButtonDown(GUI::IMouseEvent& e) override;
  void OnRightButtonUp(GUI::IMouseEvent& e) override;
  bool WantsKey(GUI::IKeyEvent& e) override;
  void OnKeyDown(GUI::IKeyEvent& e) override;
  void OnKeyUp(GUI::IKeyEvent& e) override;

  void SetLoop(bool loop) { m_loop = loop; }
  bool GetLoop() const { return m_loop; }
  // The position after the current one: one position further, 0 after the
  // last when looping; unchanged with fewer than two positions.
  float NextPosition() const;

protected:
  void OnPress() override { m_control.BeginCapture(); }
  void OnRelease(bool click) override;

private:
  static bool IsClickKey(int keyCode);

  Controls::IParamControl& m_control;
  bool m_loop;
};

// The parameter, the state and the input of a step button, whatever draws it.
class CParamButtonWidget : public GUI::CLightWidget {
public:
  GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_userControl; }
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_userControl; }

  void SetLoop(bool loop) { m_userControl.SetLoop(loop); }
  Controls::CParamControl& GetParamControl() { return m_control; }
  CPushableWidgetState& GetPushableState() { return m_state; }
  CButtonUserControl& GetUserControl() { return m_userControl; }

protected:
  // param is borrowed and must outlive the widget (or be replaced first).
  explicit CParamButtonWidget(Objects::ICaptureParam& param);

private:
  Controls::CParamControl m_control;
  CPushableWidgetState m_state;
  CButtonUserControl m_userControl;
};

class CGUIImageParamButton : public CParamButtonWidget {
public:
  explicit CGUIImageParamButton(Objects::ICaptureParam& param);
  ~CGUIImageParamButton() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  CParamKnobGraphics& GetKnobGraphics() { return m_graphics; }

private:
  CParamKnobGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
