#pragma once
// Drawing surfaces on bitmap contexts. CBitmapSurface draws everything
// through the native context and shows the bitmap itself through GetBitmap.
// TDIBSurface adds a software pen for its pixel format: lines (Bresenham for
// integer points, Wu anti-aliasing for float points) and points are written
// straight into the pixels, exact to the pixel on every bitmap. Lines of a
// dashed pen style go through the native context, which draws the dashes.
//
// The software pen works in pixel space: the user origin (TranslateOrigin)
// moves points, rotation and scale are not applied. Everything it writes is
// bounded by the clip box and the bitmap; non-finite float points are skipped
// and integer geometry is done in 64 bits, so hostile coordinates draw
// nothing outside the buffer. GUI thread only ([main]).

#include <cstdint>

#include "Nimbal/Graphics/DIBIterator.h"
#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace Graphics {

class CBitmapSurface : public CDrawSurface {
public:
  // Takes over the caller's reference to a bitmap context.
  explicit CBitmapSurface(CNativeContext* context);
  ~CBitmapSurface() override;

  // ((int)(tx + 0.5), height − (int)(ty + 0.5)) of the context's translation:
  // the pixel offset of the user origin.
  Core::C2DPoint GetOrigin() override;
  IBitmap* GetBitmap() override { return &m_adapter; }
  const IBitmap* GetBitmap() const override { return &m_adapter; }
  CNativeContext* DetachNativeContext() override;

private:
  CBitmapAdapter m_adapter;
};

template <class Iterator>
class TDIBSurface : public CBitmapSurface {
public:
  explicit TDIBSurface(CNativeContext* context);

  void SetPenColor(const CRGBColor& color) override;
  void RestoreState() override;
  CNativeContext* DetachNativeContext() override;

  void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) override;
  void DrawPolyline(const Core::C2DPoint* points, int count) override;
  void DrawPoint(const Core::C2DPoint& p) override;
  void DrawPoints(const Core::C2DPoint* points, int count) override;
  void DrawLine(const C2DFloatPoint& from, const C2DFloatPoint& to) override;
  void DrawPolyline(const C2DFloatPoint* points, int count) override;
  void DrawPoint(const C2DFloatPoint& p) override;
  void DrawPoints(const C2DFloatPoint* points, int count) override;

private:
  typedef typename Iterator::Pixel Pixel;
  struct SPixelSpace;

  bool Prepare(SPixelSpace& space);
  void Put(int64_t x, int64_t y, Pixel pen);
  void Blend(int64_t x, int64_t y, Pixel pen, int weight);
  void LineInPixels(const SPixelSpace& space, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
  void FloatLineInPixels(const SPixelSpace& space, double x0, double y0, double x1, double y1);
  void FloatPointInPixels(const SPixelSpace& space, double x, double y);

  unsigned char* m_pixels;  // null once detached
  int m_width;
  int m_height;
  size_t m_stride;
  CRGBColor m_pen;
};

// The surface for a bitmap context's depth (8, 16, 24, 32; a plain
// CBitmapSurface otherwise); null for a null or non-bitmap context. Takes
// over the caller's reference.
IAdaptedDrawSurface* CreateBitmapSurface(CNativeContext* context);

}  // namespace Graphics
}  // namespace Nimbal
