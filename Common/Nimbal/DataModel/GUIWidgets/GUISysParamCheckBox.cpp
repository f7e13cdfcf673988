/*
 * Keeps a native check box and a parameter in step: position changes run Refresh, and clicks reach
 * the control through the events handler.
 */
#include "Nimbal/DataModel/GUIWidgets/GUISysParamCheckBox.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUISysParamCheckBox::CGUISysParamCheckBox(Objects::ICaptureParam& param)
    : m_control(param), m_refreshCommand(this, &GUI::IWidgetBase::Refresh), m_eventsHandler(*this) {
  m_control.GetPositionChangedEventProvider().Connect(m_refreshCommand);
}

CGUISysParamCheckBox::~CGUISysParamCheckBox() {
  // The command is destroyed before m_control, so it must be disconnected here.
  m_control.GetPositionChangedEventProvider().Disconnect(&m_refreshCommand);
}

void CGUISysParamCheckBox::Refresh() {
  // A position of exactly 0.5 shows as unchecked.
  const bool checked = m_control.GetPosition() > 0.5f;
  if (checked != IsChecked()) SetChecked(checked);
  CCheckBoxBase::Refresh();
}

void CGUISysParamCheckBox::CGUISysParamCheckBoxEventsHandler::OnClick() {
  Controls::CParamControl& control = m_box.m_control;
  control.BeginCapture();
  control.SetPosition(control.GetPosition());
  control.SetPosition(m_box.IsChecked() ? 1.0f : 0.0f);
  control.EndCapture();
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
