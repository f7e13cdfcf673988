/*
 * Builds four widgets that take clicks but draw nothing. Three of them connect the drawing in the
 * constructor body, once their own m_graphics member exists, and disconnect it in the destructor
 * body, before that member is destroyed.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUIInvisibleActionButton::CGUIInvisibleActionButton(Objects::IConstAction& action) : CActionButtonWidget(action) {
  ConnectGraphics();
}

CGUIInvisibleActionButton::~CGUIInvisibleActionButton() { DisconnectGraphics(); }

CGUIInvisibleParamButton::CGUIInvisibleParamButton(Objects::ICaptureParam& param) : CParamButtonWidget(param) {
  ConnectGraphics();
}

CGUIInvisibleParamButton::~CGUIInvisibleParamButton() { DisconnectGraphics(); }

// The holder is the first base, so m_dropDownAction exists before the button base binds to it;
// that base also connects and disconnects the drawing.
CGUIInvisibleParamDropDownList::CGUIInvisibleParamDropDownList(Objects::ICaptureParam& param)
    : CDropDownListActionHolder(param),
      CGUIInvisibleActionButton(m_dropDownAction),
      m_dropDownControl(&GetUserControl(), &GetUserControl(), m_dropDownAction.GetParamControl()) {
  m_dropDownAction.SetWidget(this);
}

CGUIInvisibleParamDropDownList::~CGUIInvisibleParamDropDownList() {}

CGUIInvisibleParamToggleSwitch::CGUIInvisibleParamToggleSwitch(Objects::ICaptureParam& param)
    : CToggleSwitchWidget(param) {
  ConnectGraphics();
}

CGUIInvisibleParamToggleSwitch::~CGUIInvisibleParamToggleSwitch() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
