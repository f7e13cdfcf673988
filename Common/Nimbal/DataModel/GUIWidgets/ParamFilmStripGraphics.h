#pragma once
// The drawing that knobs, parameter buttons and film-strip meters share: one
// frame of one film strip, the frame chosen by the parameter's position (the
// nearest of the images-count frames) and the strip by the widget's state.
// The frame follows every position change and every state change; a redraw
// is asked for only when the drawn frame or strip changes. [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/Controls/ParamViewer.h"
#include "Nimbal/Graphics/MultiFilmStripDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CParamFilmStripGraphics : public Graphics::C2DGraphicsBase {
public:
  ~CParamFilmStripGraphics() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override {
    m_drawer.Draw(surface, region);
  }
  bool HitTest(const Core::C2DPoint& point) const override { return m_drawer.HitTest(point); }
  bool HasAlpha() const override { return m_drawer.HasAlpha(); }
  // The drawing and its drawer take the size together.
  void SetSize(const Core::C2DPoint& size) override;

  // Frames per strip, also the viewer's positions count; below 1 counts as 1
  // (a strip cannot be cut into fewer frames).
  void SetImagesCount(int count);
  int GetImagesCount() const { return m_imagesCount; }
  // 1 frames stacked top to bottom (the default), 0 side by side.
  void SetImageOrientation(int orientation) { m_drawer.SetVertical(orientation != 0); }
  // The strip of one state; indices outside the strips are ignored.
  void SetStateImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask);
  void SetStateAlphaImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask,
                          unsigned char opacity);
  // One frame of the largest strip.
  void UpdateSize();
  // Frame from the position, strip from the state.
  void UpdateFrame();
  const Graphics::CMultiFilmStripDrawer& GetDrawer() const { return m_drawer; }

protected:
  // Both borrowed: they must outlive the drawing. The deriving class runs
  // UpdateFrame once it can answer GetStripIndex.
  CParamFilmStripGraphics(Controls::IParamViewer& viewer, Core::IValueChangedEventProvider& state, int stripCount);
  virtual int GetStripIndex() const = 0;

private:
  void OnDrawerRedraw(const Core::C2DRectangle&) { NotifyRedraw(); }

  Controls::IParamViewer& m_viewer;
  Core::IValueChangedEventProvider& m_state;
  Graphics::CMultiFilmStripDrawer m_drawer;
  int m_stripCount;
  int m_imagesCount;
  Core::TCommand<CParamFilmStripGraphics> m_updateCommand;
  Core::TArgCommand<CParamFilmStripGraphics, const Core::C2DRectangle&> m_redrawRelay;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
