/*
 * Replaces the drawing operations with ones that append their arguments to public vectors for
 * tests to inspect. The setters keep the current pen, fill and text state, and the line and text
 * calls copy the part they need into their record, so later changes of state do not alter earlier
 * records. None of the drawing overrides forwards to the base class, so no context is needed.
 */
#pragma once
// A drawing surface without a context that records the calls drawables make:
// the order of calls by name, and the texts, rectangles (outlines and fills),
// lines, polylines, images, bitmaps and pen styles with their arguments.
// Header only: suites that include it link the graphics library themselves.

#include <string>
#include <vector>

#include "Nimbal/Graphics/DrawSurface.h"

namespace NimbalTest {

// One image or bitmap drawn at its own size; source combines the source point and the size passed
// to the call.
struct SImageCall {
  Nimbal::Core::C2DRectangle source;
  Nimbal::Core::C2DPoint destination;
  int opacity;  // -1: drawn without opacity
};

struct STextCall {
  std::string text;
  Nimbal::Core::C2DRectangle rect;  // (position, 0 x 0) for text drawn at a point
  Nimbal::Graphics::CTextFormat format;
  Nimbal::Graphics::CRGBColor color;  // the pen colour in force
  bool transparent;
};

// Pen colour and style are copies from the time of the call, so lines drawn with different pens
// can be told apart.
struct SLineCall {
  Nimbal::Core::C2DPoint from, to;
  Nimbal::Graphics::CRGBColor color;
  int penStyle;
};

class CRecordingSurface : public Nimbal::Graphics::CDrawSurface {
public:
  using CPoint = Nimbal::Core::C2DPoint;
  using CRect = Nimbal::Core::C2DRectangle;
  using CColor = Nimbal::Graphics::CRGBColor;

  // The base class gets a null context, so an operation that is not overridden here runs with that
  // null.
  CRecordingSurface() : CDrawSurface(nullptr) {}

  void SetPenColor(const CColor& color) override {
    calls.push_back("SetPenColor");
    // The one setter that also informs the base class; the others keep their value in this object
    // alone.
    CDrawSurface::SetPenColor(color);
    pen = color;
  }
  void SetPenStyle(int style) override {
    calls.push_back("SetPenStyle");
    penStyle = style;
    // penStyle holds just the latest style, while penStyles keeps the whole sequence.
    penStyles.push_back(style);
  }
  void SetTextTransparent(bool transparent) override {
    calls.push_back("SetTextTransparent");
    textTransparent = transparent;
  }
  void DrawLine(const CPoint& from, const CPoint& to) override {
    calls.push_back("DrawLine");
    lines.push_back({from, to, pen, penStyle});
  }
  void DrawPolyline(const CPoint* points, int count) override {
    calls.push_back("DrawPolyline");
    // A negative count is treated as 0, as the end pointer must not lie before the start. An empty
    // polyline is still recorded.
    polylines.emplace_back(points, points + (count > 0 ? count : 0));
  }
  void DrawPolyline(const Nimbal::Graphics::C2DFloatPoint* points, int count) override {
    calls.push_back("DrawPolyline");
    std::vector<CPoint> rounded;
    // Points become integers so that both overloads share one list. For coordinates of zero or
    // more, adding a half and truncating rounds to nearest: 2.4 becomes 2 and 2.5 becomes 3.
    for (int i = 0; i < count; ++i)
      rounded.push_back(CPoint(static_cast<int>(points[i].x + 0.5f), static_cast<int>(points[i].y + 0.5f)));
    polylines.push_back(rounded);
  }
  void DrawRectangle(const CRect& r) override {
    calls.push_back("DrawRectangle");
    // Stored twice: rectangles keeps the order between outlines and fills, and outlines lets a
    // test look at these alone.
    rectangles.push_back(r);
    outlines.push_back(r);
  }
  void SetFillColor(const CColor& color) override {
    calls.push_back("SetFillColor");
    // Fill rectangles are stored without their colour, so a test that needs it must read fill
    // before the next SetFillColor.
    fill = color;
  }
  void FillRectangle(const CRect& r) override {
    calls.push_back("FillRectangle");
    rectangles.push_back(r);
    fills.push_back(r);
  }
  void DrawText(const char* text, const CPoint& position) override {
    calls.push_back("DrawText");
    // Null text is stored as an empty string, because a std::string cannot be built from null. A
    // default format fills the field that this overload has no argument for.
    texts.push_back({text != nullptr ? text : "", CRect(position, CPoint(0, 0)), Nimbal::Graphics::CTextFormat(), pen,
                     textTransparent});
  }
  void DrawText(const char* text, const CRect& r, const Nimbal::Graphics::CTextFormat& format) override {
    calls.push_back("DrawText");
    texts.push_back({text != nullptr ? text : "", r, format, pen, textTransparent});
  }
  void DrawImage(Nimbal::Graphics::IImage&, const CPoint& source, const CPoint& destination,
                 const CPoint& size) override {
    // The image itself is not kept, so records can be told apart only by geometry and opacity.
    images.push_back({CRect(source, size), destination, -1});
  }
  void DrawImage(Nimbal::Graphics::IImage&, const CPoint& source, const CPoint& destination, const CPoint& size,
                 unsigned char opacity) override {
    // The opacity widens from unsigned char to int, giving 0 to 255, so even a fully opaque 255
    // differs from the -1 of the overload without opacity.
    images.push_back({CRect(source, size), destination, opacity});
  }
  void DrawBitmap(Nimbal::Graphics::IBitmap&, const CPoint& source, const CPoint& destination,
                  const CPoint& size) override {
    bitmaps.push_back({CRect(source, size), destination, -1});
  }
  void DrawBitmap(Nimbal::Graphics::IBitmap&, const CPoint& source, const CPoint& destination, const CPoint& size,
                  unsigned char opacity) override {
    bitmaps.push_back({CRect(source, size), destination, opacity});
  }
  void DrawBitmap(Nimbal::Graphics::IBitmap&, const CRect& source, const CRect& destination) override {
    calls.push_back("DrawBitmap");
    // Stretched bitmaps have their own list because the destination has a size too, which
    // SImageCall has no room for.
    bitmapRects.push_back({source, destination});
  }

  // The last text drawn ("" when none).
  std::string LastText() const { return texts.empty() ? std::string() : texts.back().text; }

  // The vectors only grow; a test that wants to look at one phase of drawing clears them itself or
  // uses a new surface.
  std::vector<std::string> calls;
  std::vector<CRect> rectangles;  // outlines and fills in call order
  std::vector<CRect> outlines;
  std::vector<CRect> fills;
  std::vector<STextCall> texts;
  std::vector<SLineCall> lines;
  std::vector<std::vector<CPoint>> polylines;
  std::vector<SImageCall> images;
  std::vector<SImageCall> bitmaps;
  std::vector<std::pair<CRect, CRect>> bitmapRects;  // (source, destination) of stretched bitmaps
  std::vector<int> penStyles;
  CColor fill;
  // Until a setter is called, lines and texts are recorded with these initial values: a
  // default-constructed colour, style 0 and transparent text.
  CColor pen;
  int penStyle = 0;
  bool textTransparent = true;
};

}  // namespace NimbalTest

namespace GraphicsTest {
using NimbalTest::CRecordingSurface;
using NimbalTest::SImageCall;
}  // namespace GraphicsTest
