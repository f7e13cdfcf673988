#pragma once
// IMAGE_PARAM_MENU_BUTTON: an action button whose action pops up a menu of
// the parameter's positions, each item the value's text as the parameter's
// own record formats it, opening on the current one, checked and selected
// (the keys go on from it); choosing an item sets that
// position inside one capture. A right click, 'd' or 'D' resets the parameter
// to its default without opening the menu. A control without positions, or
// with more than a menu can sensibly hold, gives no menu. [main] throughout.

#include "Nimbal/Core/Enable.h"
#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/DataModel/Controls/ParamTextViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageActionButton.h"
#include "Nimbal/DataModel/Objects/ActionInfo.h"
#include "Nimbal/DataModel/Objects/CaptureParam.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CDropDownListButtonAction : public Core::CEnable, public virtual Objects::IConstAction {
public:
  // Menus longer than this are not shown.
  static const int kMaxMenuItems = 1024;

  // param is borrowed and must outlive the action (or be replaced first).
  explicit CDropDownListButtonAction(Objects::ICaptureParam& param);
  CDropDownListButtonAction(const CDropDownListButtonAction&) = delete;
  CDropDownListButtonAction& operator=(const CDropDownListButtonAction&) = delete;
  ~CDropDownListButtonAction() override;

  const Objects::IConstActionInfo& GetInfo() const override { return m_info; }
  // Shows the menu at the widget's top-right corner and sets the chosen
  // position; nothing without a hosted widget or a usable positions count.
  void Execute() override;

  // The widget the menu pops up at (borrowed; null: no menu).
  void SetWidget(GUI::ILightWidget* widget) { m_widget = widget; }
  Controls::CParamControl& GetParamControl() { return m_control; }
  // The formatter of the item texts (the skin's value-format attributes).
  Controls::CParamTextViewer& GetTextViewer() { return m_viewer; }

private:
  Objects::CActionInfo m_info;
  Objects::CCaptureParam m_scratch;
  GUI::ILightWidget* m_widget;
  Controls::CParamControl m_control;
  Controls::CParamTextViewer m_viewer;
};

// In front of the action button's control: resets on a right click and 'd'.
class CSkinParamDropDownUserControl : public GUI::CMouseTarget, public GUI::CKeyboardTarget {
public:
  // All borrowed: they must outlive the control.
  CSkinParamDropDownUserControl(GUI::IMouseTarget* nextMouse, GUI::IKeyboardTarget* nextKeyboard,
                                Controls::IParamControl& control);

  void OnRightClick(GUI::IMouseEvent& e) override;
  bool WantsKey(GUI::IKeyEvent& e) override;
  void OnKeyDown(GUI::IKeyEvent& e) override;

private:
  Controls::IParamControl& m_control;
};

// Keeps the drop-down action as a first base, so that it exists before the
// button part that runs it and is destroyed after it.
class CDropDownListActionHolder {
protected:
  explicit CDropDownListActionHolder(Objects::ICaptureParam& param) : m_dropDownAction(param) {}
  CDropDownListButtonAction m_dropDownAction;
};

class CGUIImageParamDropDownList : public CDropDownListActionHolder, public CGUIImageActionButton {
public:
  // param is borrowed and must outlive the widget (or be replaced first).
  explicit CGUIImageParamDropDownList(Objects::ICaptureParam& param);
  ~CGUIImageParamDropDownList() override;

  GUI::IKeyboardTarget& GetDefaultKeyboardTarget() override { return m_dropDownControl; }
  GUI::IMouseTarget& GetDefaultMouseTarget() override { return m_dropDownControl; }

  CDropDownListButtonAction& GetDropDownAction() { return m_dropDownAction; }
  Controls::CParamControl& GetParamControl() { return m_dropDownAction.GetParamControl(); }

private:
  CSkinParamDropDownUserControl m_dropDownControl;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
