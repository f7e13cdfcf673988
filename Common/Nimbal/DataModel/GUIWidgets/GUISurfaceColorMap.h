#pragma once
// SURFACE_COLORMAP_2DPLOT: a surface (a function of x and y) drawn as a colour
// map in a window-less widget that takes no mouse input. Each sample is the
// surface's value at (x, y) mapped by the z axis to 0..1 (clamped), coloured
// on a low-to-high HSV gradient; y = 0 is the bottom row. Samples follow the
// positions counts of x and y, else sample rate × pixels, computed into one
// bitmap that only grows and stretched over the widget. Fewer than two samples
// on an axis draw nothing. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/EventProvider.h"
#include "Nimbal/DataModel/Controls/SurfaceViewer.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/DrawSurface.h"
#include "Nimbal/Graphics/HSVColorGradient.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CGUISurfaceColorMapDrawer : public Graphics::C2DGraphicsBase {
public:
  // Samples per pixel and per axis beyond which the map takes no more.
  static const int kMaxSamplesPerPixel = 4;
  static const int kMaxSamplesPerAxis = 4096;

  // viewer is borrowed and must outlive the drawing.
  explicit CGUISurfaceColorMapDrawer(Controls::ISurfaceViewer& viewer);
  ~CGUISurfaceColorMapDrawer() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  bool HitTest(const Core::C2DPoint&) const override { return true; }
  bool HasAlpha() const override { return false; }

  // Each stores a changed value and fires the settings-changed event; none redraws.
  void SetLowColor(const Graphics::CRGBColor& color);
  void SetHighColor(const Graphics::CRGBColor& color);
  void SetAntiAlias(bool antiAlias);  // stored only
  void SetSampleRate(float rate);
  bool GetAntiAlias() const { return m_antiAlias; }
  float GetSampleRate() const { return m_sampleRate; }
  Core::IEventProvider& GetSettingsChangedEvent() { return m_settingsChanged; }

  float GetXExtraPixels() const;
  float GetYExtraPixels() const;
  // Fires on size changes and zoom changes of the viewer.
  Core::IEventProvider& GetChangedEvent() { return m_extraPixelsChanged; }
  const Graphics::IBitmap& GetWorkBitmap() const { return m_bitmap; }

private:
  void OnExtraPixels() { m_extraPixelsChanged.Notify(); }
  void OnRefresh() { NotifyRedraw(); }
  int SampleCount(const Controls::IParamViewerConfig& axis, int extent) const;

  Controls::ISurfaceViewer& m_viewer;
  Graphics::CRGBColor m_lowColor;
  Graphics::CRGBColor m_highColor;
  Core::CEventProvider m_settingsChanged;
  Core::CEventProvider m_extraPixelsChanged;
  float m_sampleRate;
  bool m_antiAlias;
  Graphics::CDIBBitmap m_bitmap;
  Core::TCommand<CGUISurfaceColorMapDrawer> m_extraPixelsCommand;
  Core::TCommand<CGUISurfaceColorMapDrawer> m_redrawCommand;
  Graphics::CHSVColorGradient m_gradient;
};

class CGUISurfaceColorMap : public GUI::CLightWidget {
public:
  // surface is borrowed and must outlive the widget (or be replaced first).
  explicit CGUISurfaceColorMap(Objects::IConstCaptureSurface& surface);
  ~CGUISurfaceColorMap() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_drawer; }
  using GUI::CLightWidget::GetGraphics;
  Controls::CSurfaceViewer& GetSurfaceViewer() { return m_viewer; }
  CGUISurfaceColorMapDrawer& GetDrawer() { return m_drawer; }

private:
  Controls::CSurfaceViewer m_viewer;
  CGUISurfaceColorMapDrawer m_drawer;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
