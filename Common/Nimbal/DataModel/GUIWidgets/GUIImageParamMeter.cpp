/*
 * Reduces the widget's state to disabled or normal and lets that choose the film strip, while the
 * parameter viewer supplies the position. The state object listens to the widget and publishes its
 * own value, which the drawing reads by reference, so viewer and state are built before the
 * drawing.
 */
#include "Nimbal/DataModel/GUIWidgets/GUIImageParamMeter.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

// --- state -----------------------------------------------------------------

CInactiveWidgetState::CInactiveWidgetState(GUI::ILightWidget& widget)
    : Core::TValue<InactiveWidget::EStateValue>(InactiveWidget::eStateNormal),
      m_widget(widget),
      m_updateCommand(this, &CInactiveWidgetState::Update) {
  m_widget.GetState().GetValueChangedEventProvider().Connect(m_updateCommand);
}

CInactiveWidgetState::~CInactiveWidgetState() {
  m_widget.GetState().GetValueChangedEventProvider().Disconnect(&m_updateCommand);
}

void CInactiveWidgetState::Update() {
  SetValue(m_widget.IsEnabled() ? InactiveWidget::eStateNormal : InactiveWidget::eStateDisabled);
}

// --- drawing ---------------------------------------------------------------

CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer,
                                                         Core::TIConstValue<InactiveWidget::EStateValue>& state)
    : CParamFilmStripGraphics(viewer, state, 2), m_state(state) {
  // Runs here because virtual calls made during the base constructor cannot reach this class's
  // GetStripIndex, and m_state is not yet bound then.
  UpdateFrame();
}

// --- widget ----------------------------------------------------------------

CGUIImageParamMeter::CGUIImageParamMeter(Objects::IConstCaptureParam& param)
    : m_viewer(param), m_state(*this), m_graphics(m_viewer, m_state) {
  // The state starts as normal and otherwise follows change events alone, so it is matched to the
  // widget's enabled flag once by hand.
  m_state.Update();
  ConnectGraphics();
  SetAcceptsMouse(false);
}

CGUIImageParamMeter::~CGUIImageParamMeter() { DisconnectGraphics(); }

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
