#pragma once
// IMAGE_GROUP_BOX: a resizable frame drawn from nine images, four corners
// drawn once and four edges and a centre tiled over the room between them.
// Part indices: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
// corner, 4 top, 5 left, 6 right, 7 bottom edge, 8 centre. The parts are laid
// out on every SetSize, so a new image shows in the old layout until the next
// one. The box takes no part in mouse hit tests. [main] throughout.

#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/ImageGraphics.h"

namespace Nimbal {
namespace DataModel {
namespace GUIWidgets {

class CImageGroupBoxGraphics : public Graphics::C2DGraphicsBase {
public:
  enum { kPartCount = 9 };

  CImageGroupBoxGraphics();

  // Each part in index order, with the region cut to the part.
  void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* region) override;
  // Any part hit inside its own rectangle.
  bool HitTest(const Core::C2DPoint& point) const override;
  // A part image with alpha, or room that no part covers.
  bool HasAlpha() const override;
  // Stores the size and lays the parts out.
  void SetSize(const Core::C2DPoint& size) override;

  // The image of one part; redraws the whole box. Other indices are ignored.
  void SetPartImage(int part, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask);
  void SetPartAlphaImage(int part, Graphics::ISharedImage& image, Graphics::ISharedBitmap* mask,
                         unsigned char opacity);

  // The part's rectangle in the box, as last laid out.
  Core::C2DRectangle GetPartRect(int part) const;
  // Some parts present and some missing leave a row or column open.
  bool HasUncoveredArea() const;

private:
  bool IsPresent(int part) const;
  void Layout();

  Graphics::CImageGraphics m_parts[kPartCount];
  Core::C2DPoint m_positions[kPartCount];
};

class CGUIImageGroupBox : public GUI::CLightWidget {
public:
  CGUIImageGroupBox();
  ~CGUIImageGroupBox() override;

  Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
  using GUI::CLightWidget::GetGraphics;
  CImageGroupBoxGraphics& GetBoxGraphics() { return m_graphics; }

private:
  CImageGroupBoxGraphics m_graphics;
};

}  // namespace GUIWidgets
}  // namespace DataModel
}  // namespace Nimbal
