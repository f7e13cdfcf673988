#pragma once
// The one drawing interface of the system, in integer pixels of a y-down
// space whose origin is the top-left corner. Pen lines join pixel centres
// (+ 0.5); fills, clips and image destinations use pixel edges. Whoever makes
// the native context prepares it for y down; only image and layer drawing
// flip locally so that pictures stay upright. GUI thread only ([main]).

#include <string>
#include <vector>

#include "Nimbal/Core/2DRectangle.h"
#include "Nimbal/Core/Align.h"
#include "Nimbal/Graphics/Bitmap.h"
#include "Nimbal/Graphics/NativeContext.h"

namespace Nimbal {
namespace Graphics {

class IFont;
class IImage;
class CNativeTextLine;

struct C2DFloatPoint {
  C2DFloatPoint() : x(0.0f), y(0.0f) {}
  C2DFloatPoint(float px, float py) : x(px), y(py) {}
  float x;
  float y;
};

struct CRGBColor {
  CRGBColor() : r(0), g(0), b(0) {}
  CRGBColor(unsigned char red, unsigned char green, unsigned char blue) : r(red), g(green), b(blue) {}
  bool operator==(const CRGBColor& o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const CRGBColor& o) const { return !(*this == o); }
  unsigned char r, g, b;
};

struct CTextFormat {
  enum { kSingleLine = 1, kWordBreak = 2 };
  CTextFormat() : flags(kSingleLine), vAlign(Core::Align::kVAlignTop), hAlign(Core::Align::kHAlignLeft) {}
  CTextFormat(unsigned f, Core::Align::EVAlign v, Core::Align::EHAlign h) : flags(f), vAlign(v), hAlign(h) {}
  // bit 0 single line; without it the text is laid out in lines at its line
  // breaks and, with bit 1 (word break), also between words to fit the width.
  unsigned flags;
  Core::Align::EVAlign vAlign;
  Core::Align::EHAlign hAlign;
};

// A picture kept by the platform for repeated drawing: its image and size.
class IDrawLayer {
public:
  virtual CNativeImage* GetLayerImage() const = 0;
  virtual Core::C2DPoint GetLayerSize() const = 0;
  virtual ~IDrawLayer() {}
};

class IDrawSurface {
public:
  virtual CNativeContext* GetNativeContext() const = 0;
  // The stroke colour; also the text colour.
  virtual void SetPenColor(const CRGBColor& color) = 0;
  // Accepted and ignored: lines are always solid.
  virtual void SetPenStyle(int style) = 0;
  virtual void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) = 0;
  virtual void DrawPolyline(const Core::C2DPoint* points, int count) = 0;
  virtual void DrawPoint(const Core::C2DPoint& p) = 0;
  virtual void DrawPoints(const Core::C2DPoint* points, int count) = 0;
  // The inclusive pixel outline; nothing for a zero width or height.
  virtual void DrawRectangle(const Core::C2DRectangle& r) = 0;
  virtual void DrawLine(const C2DFloatPoint& from, const C2DFloatPoint& to) = 0;
  virtual void DrawPolyline(const C2DFloatPoint* points, int count) = 0;
  virtual void DrawPoint(const C2DFloatPoint& p) = 0;
  virtual void DrawPoints(const C2DFloatPoint* points, int count) = 0;
  virtual void SetFillColor(const CRGBColor& color) = 0;
  virtual void FillRectangle(const Core::C2DRectangle& r) = 0;
  // The part of the image at source with extent size, unscaled at destination.
  virtual void DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                         const Core::C2DPoint& size) = 0;
  virtual void DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                         const Core::C2DPoint& size, unsigned char opacity) = 0;
  // The source part scaled into the destination rectangle.
  virtual void DrawImage(IImage& image, const Core::C2DRectangle& source,
                         const Core::C2DRectangle& destination) = 0;
  virtual void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                          const Core::C2DPoint& size) = 0;
  virtual void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                          const Core::C2DPoint& size, unsigned char opacity) = 0;
  virtual void DrawBitmap(IBitmap& bitmap, const Core::C2DRectangle& source,
                          const Core::C2DRectangle& destination) = 0;
  virtual void DrawLayer(const IDrawLayer& layer, const Core::C2DPoint& position) = 0;
  virtual void DrawLayer(const IDrawLayer& layer, const Core::C2DPoint& position, unsigned char opacity) = 0;
  virtual void DrawLayer(const IDrawLayer& layer, const Core::C2DRectangle& rect) = 0;
  // One line of UTF-8 text, top-left at position.
  virtual void DrawText(const char* text, const Core::C2DPoint& position) = 0;
  // Aligned (and turned by the font's escapement) text in a rectangle.
  virtual void DrawText(const char* text, const Core::C2DRectangle& r, const CTextFormat& format) = 0;
  // The surface keeps its own clone of the font.
  virtual void SetFont(IFont& font) = 0;
  // False: text operations fill the text's rectangle with the fill colour first.
  virtual void SetTextTransparent(bool transparent) = 0;
  virtual Core::C2DPoint GetTextExtent(const char* text) = 0;
  // Single line: as above, width not used. Multi-line: the widest line by the
  // number of lines, words broken to fit width (when above 0) with kWordBreak.
  virtual Core::C2DPoint GetTextExtent(const char* text, const CTextFormat& format, int width) = 0;
  virtual void TranslateOrigin(const Core::C2DPoint& offset) = 0;
  virtual Core::C2DPoint GetOrigin() = 0;
  virtual Core::C2DRectangle GetClipBox() = 0;
  virtual void ClipToRect(const Core::C2DRectangle& r) = 0;
  // Also brackets the pen (text) colour.
  virtual void SaveState() = 0;
  virtual void RestoreState() = 0;
  // A view of the context's pixels (owned by the surface), or null.
  virtual IBitmap* GetBitmap() = 0;
  virtual const IBitmap* GetBitmap() const = 0;
  virtual ~IDrawSurface() {}
};

class IAdaptedDrawSurface : public virtual IDrawSurface {
public:
  // Returns the native context and forgets it: the caller owns that reference.
  virtual CNativeContext* DetachNativeContext() = 0;
};

class CDrawSurface : public virtual IAdaptedDrawSurface {
public:
  // Takes over the caller's reference to the context.
  explicit CDrawSurface(CNativeContext* context);
  CDrawSurface(const CDrawSurface&) = delete;
  CDrawSurface& operator=(const CDrawSurface&) = delete;
  ~CDrawSurface() override;

  CNativeContext* GetNativeContext() const override { return m_context; }
  void SetPenColor(const CRGBColor& color) override;
  void SetPenStyle(int style) override {}
  void DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) override;
  void DrawPolyline(const Core::C2DPoint* points, int count) override;
  void DrawPoint(const Core::C2DPoint& p) override;
  // Each point as with DrawPoint (a zero-length stroke would leave no mark).
  void DrawPoints(const Core::C2DPoint* points, int count) override;
  void DrawRectangle(const Core::C2DRectangle& r) override;
  void DrawLine(const C2DFloatPoint& from, const C2DFloatPoint& to) override;
  void DrawPolyline(const C2DFloatPoint* points, int count) override;
  void DrawPoint(const C2DFloatPoint& p) override;
  void DrawPoints(const C2DFloatPoint* points, int count) override;
  void SetFillColor(const CRGBColor& color) override;
  void FillRectangle(const Core::C2DRectangle& r) override;
  void DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                 const Core::C2DPoint& size) override;
  void DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                 const Core::C2DPoint& size, unsigned char opacity) override;
  void DrawImage(IImage& image, const Core::C2DRectangle& source, const Core::C2DRectangle& destination) override;
  void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                  const Core::C2DPoint& size) override;
  void DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                  const Core::C2DPoint& size, unsigned char opacity) override;
  void DrawBitmap(IBitmap& bitmap, const Core::C2DRectangle& source, const Core::C2DRectangle& destination) override;
  void DrawLayer(const IDrawLayer& layer, const Core::C2DPoint& position) override;
  void DrawLayer(const IDrawLayer& layer, const Core::C2DPoint& position, unsigned char opacity) override;
  void DrawLayer(const IDrawLayer& layer, const Core::C2DRectangle& rect) override;
  void DrawText(const char* text, const Core::C2DPoint& position) override;
  void DrawText(const char* text, const Core::C2DRectangle& r, const CTextFormat& format) override;
  void SetFont(IFont& font) override;
  void SetTextTransparent(bool transparent) override { m_textTransparent = transparent; }
  Core::C2DPoint GetTextExtent(const char* text) override;
  Core::C2DPoint GetTextExtent(const char* text, const CTextFormat& format, int width) override;
  void TranslateOrigin(const Core::C2DPoint& offset) override;
  Core::C2DPoint GetOrigin() override;
  Core::C2DRectangle GetClipBox() override;
  void ClipToRect(const Core::C2DRectangle& r) override;
  void SaveState() override;
  void RestoreState() override;
  IBitmap* GetBitmap() override;
  const IBitmap* GetBitmap() const override;
  CNativeContext* DetachNativeContext() override;

  // (ceil(typographic width), ceil(ascent + descent)) of one line with the
  // current font; (0, 0) for null or invalid UTF-8 text or without a font.
  virtual Core::C2DPoint MeasureText(const char* text);

  const CRGBColor& GetPenColor() const { return m_penColor; }

protected:
  // Detaches and deletes the bitmap view, releases the old context, holds the new one.
  void SetNativeContext(CNativeContext* context);

private:
  CNativeTextLine* CreateLine(const char* text) const;
  // The lines of a multi-line text, broken between words to fit width (> 0) when asked.
  std::vector<std::string> LayoutLines(const char* text, bool wordBreak, int width);
  int LineHeight();
  void DrawNativeImage(CNativeImage* image, const Core::C2DRectangle& source,
                       const Core::C2DRectangle& destination);

  CNativeContext* m_context;
  CBitmapAdapter* m_adapter;
  std::vector<CRGBColor> m_savedPenColors;
  CRGBColor m_penColor;
  IFont* m_font;
  bool m_textTransparent;
};

// v rounded to the nearest integer, halves up (also for negative v).
int RoundHalfUp(double v);

// A surface on a new or given context: the software surface of the bitmap's
// depth for a bitmap context with pixels, else a CDrawSurface. Takes over the
// caller's context reference; null for a null context.
IDrawSurface* CreateDrawSurface(CNativeContext* context);

// The size of text measured with font (when given) on surface, or on a
// temporary 2 × 2 bitmap when no surface is given.
Core::C2DPoint GetTextSize(const char* text, const CTextFormat& format, int width, IFont* font,
                           IDrawSurface* surface);

}  // namespace Graphics
}  // namespace Nimbal
