#pragma once
// A native check box (or on/off push button) over a parameter: checked while
// the parameter's position is above one half; a click writes position 1 or 0
// in one capture (the current value is written once first, so the parameter
// hears of the gesture even when the value stays). The settings dialog's panes
// create it; titles, look and size are set through the base. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/GUI/Button.h"
#include "Nimbal/GUI/Widgets/CheckBoxBase.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUISysParamCheckBox : public GUI::Widgets::CCheckBoxBase {
public:
  // param is borrowed and must outlive the box (or be replaced first).
  explicit CGUISysParamCheckBox(Objects::ICaptureParam& param);
  ~CGUISysParamCheckBox() override;

  // The native state follows the position.
  void Refresh() override;
  GUI::IButtonEventsHandler& GetEventsHandler() override { return m_eventsHandler; }
  Controls::CParamControl& GetParamControl() { return m_control; }

  class CGUISysParamCheckBoxEventsHandler : public GUI::IButtonEventsHandler {
  public:
    explicit CGUISysParamCheckBoxEventsHandler(CGUISysParamCheckBox& box) : m_box(box) {}
    void OnClick() override;

  private:
    CGUISysParamCheckBox& m_box;
  };

private:
  Controls::CParamControl m_control;
  Core::TCommand<GUI::IWidgetBase> m_refreshCommand;
  CGUISysParamCheckBoxEventsHandler m_eventsHandler;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
