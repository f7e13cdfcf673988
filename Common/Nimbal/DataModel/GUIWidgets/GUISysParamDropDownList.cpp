/*
 * Converts between a parameter's position and a list index: Refresh turns the position into a
 * selection, and the events handler turns a choice into a position between a begin and an end of
 * capture.
 */
#include "Nimbal/DataModel/GUIWidgets/GUISysParamDropDownList.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

CGUISysParamDropDownList::CGUISysParamDropDownList(Objects::ICaptureParam& param)
    : m_control(param),
      m_eventsHandler(*this),
      m_refreshCommand(new Core::TCommand<GUI::IWidgetBase>(this, &GUI::IWidgetBase::Refresh)) {
  m_control.GetPositionChangedEventProvider().Connect(*m_refreshCommand);
}

CGUISysParamDropDownList::~CGUISysParamDropDownList() {
  m_control.GetPositionChangedEventProvider().Disconnect(m_refreshCommand.get());
}

void CGUISysParamDropDownList::Refresh() {
  const int count = GetItemCount();
  // Adding 0.5 before the cast rounds to the nearest item: with 5 items, position 0.7 gives 2.8 +
  // 0.5 = 3.3, so item 3.
  if (count > 0) SelectItem(static_cast<int>(static_cast<float>(count - 1) * m_control.GetPosition() + 0.5f));
  CDropDownListWidgetBase::Refresh();
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnBeginChange() {
  m_list.m_control.BeginCapture();
}

// Inverse of Refresh: item 3 of 5 writes 0.75, which Refresh reads back as item 3.
void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnChange(int index) {
  const int count = m_list.GetItemCount();
  if (count <= 0) return;
  // One item: no spacing to divide by; it stands for the top of the range.
  m_list.m_control.SetPosition(count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 1.0f);
}

void CGUISysParamDropDownList::CGUISysParamDropDownListEventsHandler::OnEndChange(int) {
  m_list.m_control.EndCapture();
}

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
