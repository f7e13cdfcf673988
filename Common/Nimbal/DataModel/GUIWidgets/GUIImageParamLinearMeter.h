#pragma once
// IMAGE_PARAM_LINEAR_METER: a parameter shown on a linear track with an
// optional thumb (SkinParamLinearMeterGraphics.h), display only: it takes no
// part in mouse hit tests, so clicks reach what lies below. Disabled, it shows
// its disabled images. [main] throughout.

#include "Nimbal/DataModel/Controls/ParamViewer.h"
#include "Nimbal/DataModel/GUIWidgets/SkinParamLinearMeterGraphics.h"
#include "Nimbal/GUI/LightWidget.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUIImageParamLinearMeter : public GUI::CLightWidget {
public:
  // param is borrowed and must outlive the widget (or be replaced first).
  explicit CGUIImageParamLinearMeter(Objects::IConstCaptureParam& param);
  ~CGUIImageParamLinearMeter() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;

  Controls::CParamViewer& GetViewer() { return m_viewer; }
  CGUIImageParamLinearMeterGraphics& GetMeterGraphics() { return m_graphics; }

private:
  Controls::CParamViewer m_viewer;
  CGUIImageParamLinearMeterGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
