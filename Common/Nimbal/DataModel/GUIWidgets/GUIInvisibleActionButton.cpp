#include "Nimbal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUIInvisibleActionButton::CGUIInvisibleActionButton(Objects::IConstAction& action) : CActionButtonWidget(action) {
  ConnectGraphics();
}

CGUIInvisibleActionButton::~CGUIInvisibleActionButton() { DisconnectGraphics(); }

CGUIInvisibleParamButton::CGUIInvisibleParamButton(Objects::ICaptureParam& param)
    : m_control(param),
      m_state(*this),
      m_userControl(&CLightWidget::GetDefaultMouseTarget(), &CLightWidget::GetDefaultKeyboardTarget(), *this,
                    m_control, m_state) {
  SetFocusOnMouseOver(true);
  ConnectGraphics();
}

CGUIInvisibleParamButton::~CGUIInvisibleParamButton() { DisconnectGraphics(); }

CGUIInvisibleParamDropDownList::CGUIInvisibleParamDropDownList(Objects::ICaptureParam& param)
    : CDropDownListActionHolder(param),
      CGUIInvisibleActionButton(m_dropDownAction),
      m_dropDownControl(&GetUserControl(), &GetUserControl(), m_dropDownAction.GetParamControl()) {
  m_dropDownAction.SetWidget(this);
}

CGUIInvisibleParamDropDownList::~CGUIInvisibleParamDropDownList() {}

CGUIInvisibleParamToggleSwitch::CGUIInvisibleParamToggleSwitch(Objects::ICaptureParam& param)
    : m_control(param),
      m_state(*this),
      m_userControl(&CLightWidget::GetDefaultMouseTarget(), &CLightWidget::GetDefaultKeyboardTarget(), *this,
                    m_control, m_state) {
  SetFocusOnMouseOver(true);
  m_control.SetPositionsCount(2);
  ConnectGraphics();
}

CGUIInvisibleParamToggleSwitch::~CGUIInvisibleParamToggleSwitch() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
