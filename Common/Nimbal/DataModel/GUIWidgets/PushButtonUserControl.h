#pragma once
// What the click controls of buttons share: a press (left button, or a key
// the button takes) pushes the widget, the release that completes it over the
// widget clicks. Leaving the widget with the button held suspends the press,
// coming back resumes it; a double click is a second click.
//
// Every press ends exactly once: the release is matched with the pushed flag
// (not with the state, which reads "disabled" on a disabled widget), and a
// press also ends, without a click, when the widget is disabled or loses the
// keyboard focus. A disabled widget starts no press and never clicks.
// Every handler passes its event on to the next target. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/GUI/InputTarget.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CPushButtonUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget {
public:
  CPushButtonUserControl(const CPushButtonUserControl&) = delete;
  CPushButtonUserControl& operator=(const CPushButtonUserControl&) = delete;
  ~CPushButtonUserControl() override;

  void OnLeftButtonDown(GUI::IMouseEvent& e) override;
  void OnLeftButtonUp(GUI::IMouseEvent& e) override;
  void OnLeftDoubleClick(GUI::IMouseEvent& e) override;
  void OnMouseEnter(GUI::IMouseEvent& e) override;
  void OnMouseLeave(GUI::IEvent& e) override;
  void OnFocusLost(GUI::IEvent& e) override;

  // Starts a press or ends it; an ending press clicks when click is set and
  // the widget is enabled. Nothing when the press is already in that state.
  void SetPushed(bool pushed, bool click);
  bool IsPushed() const { return m_state.IsPushed(); }

protected:
  // All borrowed: they must outlive the control.
  CPushButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard, GUI::ILightWidget& widget,
                         CPushableWidgetState& state);

  // A press starts (before the widget shows pushed).
  virtual void OnPress() = 0;
  // A press ends (after the widget stopped showing pushed).
  virtual void OnRelease(bool click) = 0;

  GUI::ILightWidget& m_widget;

private:
  // Ends a press without a click.
  void Abandon();
  void OnEnableChanged();

  bool m_pushedOnLeaving;
  CPushableWidgetState& m_state;
  Core::TCommand<CPushButtonUserControl> m_enableCommand;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
