#pragma once
// IMAGE_ACTION_BUTTON: runs a data-model action when the left button is
// released over it or Return is released while it has the focus. The widget
// is enabled exactly while its action is, across every replacement of the
// action (the skin connects the real one by identifier after creation), so a
// disabled action is never run from here. One image per state (disabled,
// normal, focus, hover, pushed). [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/ConnectablePointer.h"
#include "Nimbal/DataModel/GUIWidgets/PushButtonUserControl.h"
#include "Nimbal/DataModel/GUIWidgets/PushableImageWidgetGraphics.h"
#include "Nimbal/DataModel/Objects/Action.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

typedef Core::TConnectablePointer<Objects::IConstAction> CActionPointer;

class CActionButtonUserControl : public CPushButtonUserControl {
public:
  // All borrowed: they must outlive the control.
  CActionButtonUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                           GUI::ILightWidget& widget, CActionPointer& action, CPushableWidgetState& state);

  bool WantsKey(GUI::IKeyEvent& e) override;
  void OnKeyDown(GUI::IKeyEvent& e) override;
  void OnKeyUp(GUI::IKeyEvent& e) override;

protected:
  void OnPress() override {}
  void OnRelease(bool click) override;

private:
  CActionPointer& m_action;
};

// The action, the state and the input of an action button, whatever draws it.
class CActionButtonWidget : public GUI::CLightWidget {
public:
  ~CActionButtonWidget() override;

  GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_userControl; }
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_userControl; }

  // Replaces the action (borrowed); the widget follows the new one's enabled flag.
  void ConnectAction(Objects::IConstAction& action) { m_action.Connect(action); }
  CActionPointer& GetActionPointer() { return m_action; }
  CPushableWidgetState& GetPushableState() { return m_state; }
  CActionButtonUserControl& GetUserControl() { return m_userControl; }

protected:
  // action is borrowed and must outlive the widget (or be replaced first).
  explicit CActionButtonWidget(Objects::IConstAction& action);

private:
  void OnActionChanging();
  void OnActionChanged();
  void OnActionEnableChanged();

  CActionPointer m_action;
  CPushableWidgetState m_state;
  CActionButtonUserControl m_userControl;
  Core::TCommand<CActionButtonWidget> m_changedCommand;
  Core::TCommand<CActionButtonWidget> m_changingCommand;
  Core::TCommand<CActionButtonWidget> m_enableCommand;
};

class CGUIImageActionButton : public CActionButtonWidget {
public:
  explicit CGUIImageActionButton(Objects::IConstAction& action);
  ~CGUIImageActionButton() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  CPushableImageWidgetGraphics& GetImageGraphics() { return m_graphics; }

private:
  CPushableImageWidgetGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
