#pragma once
// IMAGE_PARAM_METER: a parameter shown as one frame of a film strip, the frame
// chosen by the parameter's position and the strip by the widget's state
// (disabled or normal). It only displays: it is never hit by the mouse and
// never writes its parameter. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Update.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/Controls/ParamViewer.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/MultiFilmStripDrawer.h"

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

class CGUIImageParamMeterGraphics : public Graphics::C2DGraphicsBase {
public:
  // Both borrowed: they must outlive the drawing.
  CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer, Core::TIConstValue<InactiveWidget::EStateValue>& state);
  ~CGUIImageParamMeterGraphics() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override {
    m_drawer.Draw(surface, region);
  }
  bool HitTest(const Core::C2DPoint& point) const override { return m_drawer.HitTest(point); }
  bool HasAlpha() const override { return m_drawer.HasAlpha(); }
  // The drawing and its drawer take the size together.
  void SetSize(const Core::C2DPoint& size) override;

  // Frames per strip, also the viewer's positions count; below 1 counts as 1.
  // The frame is recomputed on the next change.
  void SetImagesCount(int count);
  int GetImagesCount() const { return m_imagesCount; }
  // 1 frames stacked top to bottom (the default), 0 side by side.
  void SetImageOrientation(int orientation) { m_drawer.SetVertical(orientation != 0); }
  // Strips of state 0 (disabled) and 1 (normal); other indices are ignored.
  void SetStateImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask);
  void SetStateAlphaImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask,
                          unsigned char opacity);
  // One frame of the largest strip.
  void UpdateSize();
  const Graphics::CMultiFilmStripDrawer& GetDrawer() const { return m_drawer; }

private:
  void OnChanged();
  void OnDrawerRedraw(const Core::C2DRectangle&) { NotifyRedraw(); }

  Controls::IParamViewer& m_viewer;
  Core::TIConstValue<InactiveWidget::EStateValue>& m_state;
  Graphics::CMultiFilmStripDrawer m_drawer;
  int m_imagesCount;
  Core::TCommand<CGUIImageParamMeterGraphics> m_changeCommand;
  Core::TArgCommand<CGUIImageParamMeterGraphics, const Core::C2DRectangle&> m_redrawRelay;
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
