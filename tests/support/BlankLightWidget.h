#pragma once
// A light widget of a given size that draws nothing and is never hit: a
// stand-in where only the widget's place, size or visibility matters.

#include "Nimbal/Core/2DPoint.h"
#include "Nimbal/GUI/LightWidget.h"
#include "Nimbal/Graphics/2DGraphicsBase.h"

namespace NimbalTest {

class CBlankDrawer : public Nimbal::Graphics::C2DGraphicsBase {
public:
  void Draw(Nimbal::Graphics::IDrawSurface&, const Nimbal::Graphics::ISimple2DRegion*) override {}
  bool HitTest(const Nimbal::Core::C2DPoint&) const override { return false; }
  bool HasAlpha() const override { return false; }
};

class CBlankLight : public Nimbal::GUI::CLightWidget {
public:
  explicit CBlankLight(const Nimbal::Core::C2DPoint& size = Nimbal::Core::C2DPoint()) { drawer.SetSize(size); }
  Nimbal::Graphics::I2DGraphics& GetGraphics() override { return drawer; }
  using Nimbal::GUI::CLightWidget::GetGraphics;
  CBlankDrawer drawer;
};

}  // namespace NimbalTest
