#pragma once
// A drawing surface without a context that records the calls drawables make.

#include <string>
#include <vector>

#include "Nimbal/Graphics/DrawSurface.h"

namespace GraphicsTest {

struct SImageCall {
  Nimbal::Core::C2DRectangle source;
  Nimbal::Core::C2DPoint destination;
  int opacity;  // -1: drawn without opacity
};

class CRecordingSurface : public Nimbal::Graphics::CDrawSurface {
public:
  CRecordingSurface() : CDrawSurface(nullptr) {}

  void SetPenColor(const Nimbal::Graphics::CRGBColor& color) override {
    calls.push_back("SetPenColor");
    CDrawSurface::SetPenColor(color);
  }
  void SetPenStyle(int) override { calls.push_back("SetPenStyle"); }
  void SetTextTransparent(bool) override { calls.push_back("SetTextTransparent"); }
  void DrawRectangle(const Nimbal::Core::C2DRectangle& r) override {
    calls.push_back("DrawRectangle");
    rectangles.push_back(r);
  }
  void SetFillColor(const Nimbal::Graphics::CRGBColor& color) override {
    calls.push_back("SetFillColor");
    fill = color;
  }
  void FillRectangle(const Nimbal::Core::C2DRectangle& r) override {
    calls.push_back("FillRectangle");
    rectangles.push_back(r);
  }
  void DrawImage(Nimbal::Graphics::IImage&, const Nimbal::Core::C2DPoint& source,
                 const Nimbal::Core::C2DPoint& destination, const Nimbal::Core::C2DPoint& size) override {
    images.push_back({Nimbal::Core::C2DRectangle(source, size), destination, -1});
  }
  void DrawImage(Nimbal::Graphics::IImage&, const Nimbal::Core::C2DPoint& source,
                 const Nimbal::Core::C2DPoint& destination, const Nimbal::Core::C2DPoint& size,
                 unsigned char opacity) override {
    images.push_back({Nimbal::Core::C2DRectangle(source, size), destination, opacity});
  }
  void DrawBitmap(Nimbal::Graphics::IBitmap&, const Nimbal::Core::C2DPoint& source,
                  const Nimbal::Core::C2DPoint& destination, const Nimbal::Core::C2DPoint& size) override {
    bitmaps.push_back({Nimbal::Core::C2DRectangle(source, size), destination, -1});
  }
  void DrawBitmap(Nimbal::Graphics::IBitmap&, const Nimbal::Core::C2DPoint& source,
                  const Nimbal::Core::C2DPoint& destination, const Nimbal::Core::C2DPoint& size,
                  unsigned char opacity) override {
    bitmaps.push_back({Nimbal::Core::C2DRectangle(source, size), destination, opacity});
  }

  std::vector<std::string> calls;
  std::vector<Nimbal::Core::C2DRectangle> rectangles;
  std::vector<SImageCall> images;
  std::vector<SImageCall> bitmaps;
  Nimbal::Graphics::CRGBColor fill;
};

}  // namespace GraphicsTest
