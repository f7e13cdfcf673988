#pragma once
// The drawing of a pushable widget: one image per state (disabled, normal,
// focus, hover, pushed, the state value being the slot), following the
// state's value. An empty slot draws nothing, is transparent and is never hit.
// [main] throughout.

#include "Nimbal/Core/Command.h"
#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/Graphics/MultiImageDrawer.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CPushableImageWidgetGraphics : public Graphics::C2DGraphicsBase {
public:
  // state is borrowed and must outlive the drawing.
  explicit CPushableImageWidgetGraphics(Core::TIConstValue<PushableWidget::EStateValue>& state);
  ~CPushableImageWidgetGraphics() override;

  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override {
    m_drawer.Draw(surface, region);
  }
  bool HitTest(const Core::C2DPoint& point) const override { return m_drawer.HitTest(point); }
  bool HasAlpha() const override { return m_drawer.HasAlpha(); }

  // Slots outside 0 to 4 are ignored.
  void SetStateImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask);
  void SetStateAlphaImage(int state, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask,
                          unsigned char opacity);
  // The largest width and the largest height over the images.
  void UpdateSize();
  int GetImageIndex() const { return m_drawer.GetImageIndex(); }

private:
  void OnStateChanged();
  // Drawer and drawing share one size: the whole area is the drawer's.
  void OnDrawerRedraw(const Core::C2DRectangle&) { NotifyRedraw(); }

  Core::TIConstValue<PushableWidget::EStateValue>& m_state;
  Graphics::CMultiImageDrawer m_drawer;
  Core::TCommand<CPushableImageWidgetGraphics> m_stateCommand;
  Core::TArgCommand<CPushableImageWidgetGraphics, const Core::C2DRectangle&> m_redrawRelay;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
