#pragma once
// IMAGE_PARAM_METER: a parameter shown as one frame of a film strip, the frame
// chosen by the parameter's position and the strip by the widget's state
// (disabled or normal). It only displays: it is never hit by the mouse and
// never writes its parameter. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Update.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/Controls/ParamViewer.h"
#include "Nimbal/DataModel/GUIWidgets/ParamFilmStripGraphics.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

namespace InactiveWidget {
enum EStateValue { eStateDisabled = 0, eStateNormal = 1 };
}  // namespace InactiveWidget

// The state of a display-only widget: its enabled flag.
class CInactiveWidgetState : public Core::TValue<InactiveWidget::EStateValue>, public virtual Core::IUpdate {
public:
  // The widget must outlive the state.
  explicit CInactiveWidgetState(GUI::ILightWidget& widget);
  CInactiveWidgetState(const CInactiveWidgetState&) = delete;
  CInactiveWidgetState& operator=(const CInactiveWidgetState&) = delete;
  ~CInactiveWidgetState() override;

  void Update() override;

private:
  GUI::ILightWidget& m_widget;
  Core::TCommand<CInactiveWidgetState> m_updateCommand;
};

// The meter's film strips: two, disabled and normal.
class CGUIImageParamMeterGraphics : public CParamFilmStripGraphics {
public:
  // Both borrowed: they must outlive the drawing.
  CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer, Core::TIConstValue<InactiveWidget::EStateValue>& state);

protected:
  int GetStripIndex() const override { return m_state.GetValue(); }

private:
  Core::TIConstValue<InactiveWidget::EStateValue>& m_state;
};

class CGUIImageParamMeter : public GUI::CLightWidget {
public:
  // param is borrowed and must outlive the widget (or be replaced first).
  explicit CGUIImageParamMeter(Objects::IConstCaptureParam& param);
  ~CGUIImageParamMeter() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;

  Controls::CParamViewer& GetViewer() { return m_viewer; }
  CInactiveWidgetState& GetInactiveState() { return m_state; }
  CGUIImageParamMeterGraphics& GetMeterGraphics() { return m_graphics; }

private:
  Controls::CParamViewer m_viewer;
  CInactiveWidgetState m_state;
  CGUIImageParamMeterGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
