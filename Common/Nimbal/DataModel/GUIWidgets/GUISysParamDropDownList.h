#pragma once
// A native drop-down list over a parameter: with n items, item i stands for
// position i / (n - 1), whatever the parameter's own number of values. The
// list shows the item nearest the position; a choice writes its position in
// one capture. A single item stands for position 1; an empty list neither
// selects nor writes. The creator (a settings pane) adds the items after
// creating the native list. [main] throughout.

#include <memory>

#include "Nimbal/Core/Command.h"
#include "Nimbal/DataModel/Controls/ParamControl.h"
#include "Nimbal/GUI/Widgets/DropDownListWidgetBase.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUISysParamDropDownList : public GUI::Widgets::CDropDownListWidgetBase {
public:
  // param is borrowed and must outlive the list (or be replaced first).
  explicit CGUISysParamDropDownList(Objects::ICaptureParam& param);
  ~CGUISysParamDropDownList() override;

  // The selection follows the position.
  void Refresh() override;
  GUI::IDropDownListEventsHandler& GetEventsHandler() override { return m_eventsHandler; }
  Controls::CParamControl& GetParamControl() { return m_control; }

  class CGUISysParamDropDownListEventsHandler : public GUI::IDropDownListEventsHandler {
  public:
    explicit CGUISysParamDropDownListEventsHandler(CGUISysParamDropDownList& list) : m_list(list) {}
    void OnBeginChange() override;
    void OnChange(int index) override;
    void OnEndChange(int index) override;

  private:
    CGUISysParamDropDownList& m_list;
  };

private:
  Controls::CParamControl m_control;
  CGUISysParamDropDownListEventsHandler m_eventsHandler;
  std::unique_ptr<Core::TCommand<GUI::IWidgetBase>> m_refreshCommand;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
