#pragma once
// The look of a pushable widget as one value, which is also the index of its
// state images: disabled wins over pushed, pushed over hover, hover over
// focus, focus over normal. It follows the light widget's own state and the
// pushed flag that the widget's input controls set while a gesture holds it.
// [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Update.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

namespace PushableWidget {
enum EStateValue { eStateDisabled = 0, eStateNormal = 1, eStateFocus = 2, eStateHover = 3, eStatePushed = 4 };
}  // namespace PushableWidget

class CPushableWidgetState : public Core::TValue<PushableWidget::EStateValue>, public virtual Core::IUpdate {
public:
  // The widget must outlive the state.
  explicit CPushableWidgetState(GUI::ILightWidget& widget);
  CPushableWidgetState(const CPushableWidgetState&) = delete;
  CPushableWidgetState& operator=(const CPushableWidgetState&) = delete;
  ~CPushableWidgetState() override;

  // Recomputes the value; notifies only when it changed.
  void Update() override;
  bool IsPushed() const { return m_pushed; }
  void SetPushed(bool pushed);

private:
  GUI::ILightWidget& m_widget;
  bool m_pushed;
  Core::TCommand<CPushableWidgetState> m_updateCommand;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
