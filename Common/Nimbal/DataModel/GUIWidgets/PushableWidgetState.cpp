/*
 * Folds the widget's enabled, hover and focus flags and the pushed flag into one value. It is
 * recomputed in full on each change, so the order in which the flags change does not matter.
 */
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CPushableWidgetState::CPushableWidgetState(GUI::ILightWidget& widget)
    : Core::TValue<PushableWidget::EStateValue>(PushableWidget::eStateNormal),
      m_widget(widget),
      m_pushed(false),
      m_updateCommand(this, &CPushableWidgetState::Update) {
  m_widget.GetState().GetValueChangedEventProvider().Connect(m_updateCommand);
  // A widget may already be disabled, hovered or focused when its state is made.
  Update();
}

CPushableWidgetState::~CPushableWidgetState() {
  m_widget.GetState().GetValueChangedEventProvider().Disconnect(&m_updateCommand);
}

void CPushableWidgetState::Update() {
  PushableWidget::EStateValue value = PushableWidget::eStateNormal;
  // The first match wins. A pushed widget that gets disabled shows 0 while m_pushed stays set, so
  // IsPushed still tells the input control that a press is open.
  if (!m_widget.IsEnabled())
    value = PushableWidget::eStateDisabled;
  else if (m_pushed)
    value = PushableWidget::eStatePushed;
  else if (m_widget.IsMouseOver())
    value = PushableWidget::eStateHover;
  else if (m_widget.HasFocus())
    value = PushableWidget::eStateFocus;
  SetValue(value);
}

void CPushableWidgetState::SetPushed(bool pushed) {
  if (pushed == m_pushed) return;
  m_pushed = pushed;
  Update();
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
