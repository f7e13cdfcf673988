/*
 * Turns drawing calls in user coordinates into calls on one native context, which the surface
 * owns; without a context they draw nothing. Pen colour, pen style, text transparency and a cloned
 * font are kept beside it. Text goes from the font and pen colour through CreateLine to a native
 * line, which is then measured or drawn; text of several lines is laid out first and sent line by
 * line through the single-line path. SaveState and RestoreState keep the pen fields in step with
 * the native state and must be paired. The free functions at the end choose the surface class and
 * measure text.
 */
#include "Nimbal/Graphics/DrawSurface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "Nimbal/Graphics/BitmapSurface.h"
#include "Nimbal/Graphics/Font.h"
#include "Nimbal/Graphics/Image.h"
#include "Nimbal/Graphics/NativeFont.h"
#include "Nimbal/Graphics/NativeGraphics.h"

namespace Nimbal {
namespace Graphics {

namespace {

const double kComponent = 1.0 / 255.0;

struct SLineRelease {
  void operator()(CNativeTextLine* line) const { line->Release(); }
};
typedef std::unique_ptr<CNativeTextLine, SLineRelease> LinePtr;

SFloatRect ToFloat(const Core::C2DRectangle& r) { return SFloatRect{double(r.x), double(r.y), double(r.width), double(r.height)}; }

// The font's text angle in degrees. One that is not finite turns nothing: it
// has no sine, and the sizes and offsets made from it none either.
double Escapement(const IFont* font) {
  const double degrees = font != nullptr ? font->GetEscapement() : 0.0;
  return std::isfinite(degrees) ? degrees : 0.0;
}

}  // namespace

// Nearest integer, halves up. Truncating v + 0.5 would move negative
// translations one pixel toward zero.
int RoundHalfUp(double v) {
  const double r = std::floor(v + 0.5);
  // Converting an out-of-range double to int is undefined, so the result is held at the limits;
  // the negated test is what catches NaN, which fails every ordered comparison.
  if (!(r > INT_MIN)) return INT_MIN;  // also NaN
  return r < INT_MAX ? static_cast<int>(r) : INT_MAX;
}

// Takes over the caller's reference: nothing is retained here, yet the destructor releases it.
CDrawSurface::CDrawSurface(CNativeContext* context)
    : m_context(context), m_adapter(nullptr), m_font(nullptr), m_textTransparent(true) {}

CDrawSurface::~CDrawSurface() {
  if (m_adapter != nullptr) {
    m_adapter->Detach();
    delete m_adapter;
  }
  ReleaseIfNotNull(m_context);
  delete m_font;
}

// The old adapter goes before the context it looks at is released. The caller's reference to the
// new context passes to the surface; pen colour, style and font stay as fields and are not sent to
// the new context here.
void CDrawSurface::SetNativeContext(CNativeContext* context) {
  if (m_adapter != nullptr) {
    m_adapter->Detach();
    delete m_adapter;
    m_adapter = nullptr;
  }
  ReleaseIfNotNull(m_context);
  m_context = context;
}

// The reference moves to the caller, so there is no release; m_context is null afterwards and
// later drawing calls do nothing.
CNativeContext* CDrawSurface::DetachNativeContext() {
  CNativeContext* context = m_context;
  if (m_adapter != nullptr) {
    m_adapter->Detach();
    delete m_adapter;
    m_adapter = nullptr;
  }
  m_context = nullptr;
  return context;
}

// The field is set even without a context, since CreateLine colours text from it.
void CDrawSurface::SetPenColor(const CRGBColor& color) {
  if (m_context != nullptr) m_context->SetRGBStrokeColor(color.r * kComponent, color.g * kComponent, color.b * kComponent, 1.0);
  m_penColor = color;
}

namespace {

// On and off lengths in pixels of pen styles 1 to 4.
const double kDash[] = {6.0, 3.0};
const double kDot[] = {1.0, 2.0};
const double kDashDot[] = {6.0, 3.0, 1.0, 3.0};
const double kDashDotDot[] = {6.0, 3.0, 1.0, 3.0, 1.0, 3.0};

void ApplyPenStyle(CNativeContext* context, int style) {
  if (context == nullptr) return;
  switch (style) {
    case 1: context->SetLineDash(kDash, 2); break;
    case 2: context->SetLineDash(kDot, 2); break;
    case 3: context->SetLineDash(kDashDot, 4); break;
    case 4: context->SetLineDash(kDashDotDot, 6); break;
    default: context->SetLineDash(nullptr, 0); break;
  }
}

// A polyline stroked as one path per run of finite points (pixel centres),
// so that its dash pattern runs on across the joins.
template <class Point>
void StrokeStyled(CNativeContext* context, const Point* points, int count) {
  std::vector<double> xy;
  try {
    // Room for the longest possible run is taken once, so the pushes below do not allocate again;
    // if it cannot be had, nothing is drawn.
    xy.reserve(size_t(count) * 2);
  } catch (const std::bad_alloc&) {
    return;
  }
  // The extra step at i == count counts as not finite and so flushes the last run. Points A, B,
  // NaN, C, D give two paths, A to B and C to D.
  for (int i = 0; i <= count; ++i) {
    const bool finite = i < count && std::isfinite(double(points[i].x)) && std::isfinite(double(points[i].y));
    if (finite) {
      xy.push_back(points[i].x + 0.5);
      xy.push_back(points[i].y + 0.5);
      continue;
    }
    context->StrokePolyline(xy.data(), int(xy.size() / 2));
    xy.clear();
  }
}

}  // namespace

// Styles outside 1 to 4 become 0, a solid line. The field decides which route polylines take, so
// it is stored along with the native dash setting.
void CDrawSurface::SetPenStyle(int style) {
  m_penStyle = style >= 1 && style <= 4 ? style : 0;
  ApplyPenStyle(m_context, m_penStyle);
}

// The half shift moves a whole coordinate from the pixel's corner to its centre: (3, 4) is stroked
// through (3.5, 4.5).
void CDrawSurface::DrawLine(const Core::C2DPoint& from, const Core::C2DPoint& to) {
  if (m_context != nullptr) m_context->StrokeLineSegment(from.x + 0.5, from.y + 0.5, to.x + 0.5, to.y + 0.5);
}

// A solid polyline goes segment by segment through the virtual DrawLine; a dashed one must be a
// single path, or the pattern would start again at each point.
void CDrawSurface::DrawPolyline(const Core::C2DPoint* points, int count) {
  if (points == nullptr) return;
  if (m_penStyle != 0 && m_context != nullptr) {
    if (count >= 2) StrokeStyled(m_context, points, count);
    return;
  }
  for (int i = 0; i + 1 < count; ++i) DrawLine(points[i], points[i + 1]);
}

// A point is a half-pixel stroke inside its own pixel: (3, 4) runs from (4, 4.5) back to (3.5,
// 4.5).
void CDrawSurface::DrawPoint(const Core::C2DPoint& p) {
  if (m_context != nullptr) m_context->StrokeLineSegment(p.x + 1.0, p.y + 0.5, p.x + 0.5, p.y + 0.5);
}

void CDrawSurface::DrawPoints(const Core::C2DPoint* points, int count) {
  if (points == nullptr) return;
  for (int i = 0; i < count; ++i) DrawPoint(points[i]);
}

// The far edges are exclusive: x = 10 with width 5 puts the vertical sides at 10 and 14.
void CDrawSurface::DrawRectangle(const Core::C2DRectangle& r) {
  if (r.width == 0 || r.height == 0) return;
  const Core::C2DPoint a(r.x, r.y), b(r.x + r.width - 1, r.y), c(r.x + r.width - 1, r.y + r.height - 1),
      d(r.x, r.y + r.height - 1);
  DrawLine(a, b);
  DrawLine(b, c);
  DrawLine(c, d);
  DrawLine(d, a);
}

void CDrawSurface::DrawLine(const C2DFloatPoint& from, const C2DFloatPoint& to) {
  if (m_context != nullptr)
    m_context->StrokeLineSegment(from.x + 0.5, from.y + 0.5, to.x + 0.5, to.y + 0.5);
}

void CDrawSurface::DrawPolyline(const C2DFloatPoint* points, int count) {
  if (points == nullptr) return;
  if (m_penStyle != 0 && m_context != nullptr) {
    if (count >= 2) StrokeStyled(m_context, points, count);
    return;
  }
  for (int i = 0; i + 1 < count; ++i) DrawLine(points[i], points[i + 1]);
}

void CDrawSurface::DrawPoint(const C2DFloatPoint& p) {
  if (m_context != nullptr) m_context->StrokeLineSegment(p.x + 1.0, p.y + 0.5, p.x + 0.5, p.y + 0.5);
}

void CDrawSurface::DrawPoints(const C2DFloatPoint* points, int count) {
  if (points == nullptr) return;
  for (int i = 0; i < count; ++i) DrawPoint(points[i]);
}

void CDrawSurface::SetFillColor(const CRGBColor& color) {
  if (m_context != nullptr) m_context->SetRGBFillColor(color.r * kComponent, color.g * kComponent, color.b * kComponent, 1.0);
}

void CDrawSurface::FillRectangle(const Core::C2DRectangle& r) {
  if (m_context != nullptr) m_context->FillRect(ToFloat(r));
}

void CDrawSurface::DrawNativeImage(CNativeImage* image, const Core::C2DRectangle& source,
                                   const Core::C2DRectangle& destination) {
  if (m_context == nullptr || image == nullptr) return;
  CNativeImage* part = image;
  const bool whole = source.x == 0 && source.y == 0 && source.GetSize() == GetImageSize(image);
  // Retain balances the Release at the end, so both branches leave one reference to give back.
  if (whole)
    image->Retain();
  else
    part = image->CreateSubImage(source.x, source.y, source.width, source.height);
  if (part == nullptr) return;
  // Flips the drawing: the origin moves to the destination's bottom edge and y turns round, so
  // with y = 20 and height 30, image y 0 lands on 50 and 30 lands on 20. The native save and
  // restore keep the flip away from later calls.
  m_context->SaveGState();
  m_context->TranslateCTM(0, double(destination.y) + destination.height);
  m_context->ScaleCTM(1, -1);
  m_context->DrawImage(SFloatRect{double(destination.x), 0, double(destination.width), double(destination.height)},
                       *part);
  m_context->RestoreGState();
  part->Release();
}

void CDrawSurface::DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                             const Core::C2DPoint& size) {
  DrawNativeImage(image.GetNativeImage(), Core::C2DRectangle(source, size), Core::C2DRectangle(destination, size));
}

// The alpha is set after SaveState so that RestoreState takes it back; an opacity of 51 becomes an
// alpha of 0.2. Save and restore run without a context too, which keeps the pen stacks balanced.
void CDrawSurface::DrawImage(IImage& image, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                             const Core::C2DPoint& size, unsigned char opacity) {
  SaveState();
  if (m_context != nullptr) m_context->SetAlpha(opacity * kComponent);
  DrawImage(image, source, destination, size);
  RestoreState();
}

void CDrawSurface::DrawImage(IImage& image, const Core::C2DRectangle& source,
                             const Core::C2DRectangle& destination) {
  DrawNativeImage(image.GetNativeImage(), source, destination);
}

void CDrawSurface::DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                              const Core::C2DPoint& size) {
  DrawBitmap(bitmap, Core::C2DRectangle(source, size), Core::C2DRectangle(destination, size));
}

void CDrawSurface::DrawBitmap(IBitmap& bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                              const Core::C2DPoint& size, unsigned char opacity) {
  SaveState();
  if (m_context != nullptr) m_context->SetAlpha(opacity * kComponent);
  DrawBitmap(bitmap, source, destination, size);
  RestoreState();
}

void CDrawSurface::DrawBitmap(IBitmap& bitmap, const Core::C2DRectangle& source,
                              const Core::C2DRectangle& destination) {
  CNativeImage* image = CreateImageFromBitmapContext(bitmap.GetNativeContext(), false, nullptr, nullptr);
  DrawNativeImage(image, source, destination);
  ReleaseIfNotNull(image);
}

// Uses the same flip as DrawNativeImage, with the layer's own size. The layer image is borrowed
// and not released here.
void CDrawSurface::DrawLayer(const IDrawLayer& layer, const Core::C2DPoint& position) {
  CNativeImage* image = layer.GetLayerImage();
  if (m_context == nullptr || image == nullptr) return;
  const Core::C2DPoint size = layer.GetLayerSize();
  m_context->SaveGState();
  m_context->TranslateCTM(0, double(position.y) + size.y);
  m_context->ScaleCTM(1, -1);
  m_context->DrawImage(SFloatRect{double(position.x), 0, double(size.x), double(size.y)}, *image);
  m_context->RestoreGState();
}

void CDrawSurface::DrawLayer(const IDrawLayer& layer, const Core::C2DPoint& position, unsigned char opacity) {
  SaveState();
  if (m_context != nullptr) m_context->SetAlpha(opacity * kComponent);
  DrawLayer(layer, position);
  RestoreState();
}

void CDrawSurface::DrawLayer(const IDrawLayer& layer, const Core::C2DRectangle& rect) {
  CNativeImage* image = layer.GetLayerImage();
  if (m_context != nullptr && image != nullptr) m_context->DrawImage(ToFloat(rect), *image);
}

// Colour and underline go into the line when it is made, so the pen colour must be set before the
// text call. Without a font there is no line, and text neither draws nor measures.
CNativeTextLine* CDrawSurface::CreateLine(const char* text) const {
  if (m_font == nullptr) return nullptr;
  return CNativeTextLine::Create(text, m_font->GetNativeFont(), m_penColor.r * kComponent,
                                 m_penColor.g * kComponent, m_penColor.b * kComponent, 1.0, m_font->IsUnderline());
}

// position is the top left corner, while the native call wants the baseline: y = 10 with an ascent
// of 12 puts it at 22. The background box is rounded up so that it covers fractional sizes.
void CDrawSurface::DrawText(const char* text, const Core::C2DPoint& position) {
  LinePtr line(CreateLine(text));
  if (!line || m_context == nullptr) return;
  double ascent = 0.0, descent = 0.0;
  const double width = line->GetTypographicBounds(&ascent, &descent);
  const Core::C2DPoint size(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(ascent + descent)));
  if (!m_textTransparent) FillRectangle(Core::C2DRectangle(position, size));
  m_context->SetShouldAntialias(m_font->GetQuality() != kFontQualityNotAntialiased);
  m_context->SetTextPosition(position.x, position.y + ascent);
  m_context->DrawTextLine(*line);
}

// Splits at line feeds, drops a carriage return at the end of a paragraph and keeps empty lines,
// so null or empty text still gives one line. Word breaking needs a positive width.
std::vector<std::string> CDrawSurface::LayoutLines(const char* text, bool wordBreak, int width) {
  std::vector<std::string> lines;
  const std::string all = text != nullptr ? text : "";
  size_t start = 0;
  for (;;) {
    size_t end = all.find('\n', start);
    std::string paragraph = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    if (!wordBreak || width <= 0) {
      lines.push_back(paragraph);
    } else {
      // Greedy: as many words as fit; a word wider than the width keeps a line of its own.
      std::string line;
      size_t i = 0;
      while (i < paragraph.size()) {
        const size_t wordEnd = paragraph.find(' ', i);
        const std::string word = paragraph.substr(i, wordEnd == std::string::npos ? std::string::npos : wordEnd - i);
        const std::string candidate = line.empty() ? word : line + " " + word;
        // The whole candidate is measured, not just the new word. If "aa bb" fits and "aa bb cc"
        // does not, the lines are "aa bb" and "cc", and the space at the break is gone.
        if (!line.empty() && MeasureText(candidate.c_str()).x > width) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (wordEnd == std::string::npos) break;
        i = wordEnd + 1;
      }
      lines.push_back(line);
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// 0 without a font, which DrawText takes as nothing to draw.
int CDrawSurface::LineHeight() { return MeasureText("Hg").y; }

// Text without kSingleLine is laid out, and each line comes back here with the flag set; the
// second half places a single line and turns it by the font's angle.
void CDrawSurface::DrawText(const char* text, const Core::C2DRectangle& r, const CTextFormat& format) {
  if ((format.flags & CTextFormat::kSingleLine) == 0) {
    const std::vector<std::string> lines =
        LayoutLines(text, (format.flags & CTextFormat::kWordBreak) != 0, r.width);
    const int lineHeight = LineHeight();
    if (lineHeight <= 0 || m_context == nullptr) return;
    if (!m_textTransparent) FillRectangle(r);
    const int total = lineHeight * static_cast<int>(lines.size());
    int y = r.y;
    if (format.vAlign == Core::Align::kVAlignBottom)
      y = r.y + r.height - total;
    else if (format.vAlign != Core::Align::kVAlignTop)
      y = r.y + (r.height - total) / 2;
    const bool transparent = m_textTransparent;
    m_textTransparent = true;  // the background is filled once, above
    const CTextFormat lineFormat(CTextFormat::kSingleLine, Core::Align::kVAlignTop, format.hAlign);
    for (const std::string& line : lines) {
      if (!line.empty()) DrawText(line.c_str(), Core::C2DRectangle(r.x, y, r.width, lineHeight), lineFormat);
      y += lineHeight;
    }
    m_textTransparent = transparent;
    return;
  }
  LinePtr line(CreateLine(text));
  if (!line || m_context == nullptr) return;
  if (!m_textTransparent) FillRectangle(r);
  SaveState();
  m_context->TranslateCTM(r.x, r.y);
  const double w = r.width, h = r.height;
  double W = w, H = h;
  const double e = Escapement(m_font);
  if (e != 0.0) {
    // r is the box around the turned text, so w = c × W + s × H and h = s × W + c × H; W and H,
    // the text's own box, come from solving these. At 90 degrees a rectangle 20 wide and 100 high
    // gives W = 100 and H = 20.
    const double a = e * (1.0 / 180.0) * M_PI;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    if (std::fabs(c - s) >= 1e-6) {
      W = (c * w - s * h) / (c * c - s * s);
      H = (c * h - s * w) / (c * c - s * s);
    } else {
      // Around 45 degrees c equals s, the two equations say the same and the divisor goes to zero.
      // The line's image height then serves as H: with h = 100 and H = 20, W is about 121.4.
      double ix, iy, iw, ih;
      line->GetImageBounds(&ix, &iy, &iw, &ih);
      H = ih;
      W = h / c - H;
    }
    // Brings -90 to 270, for example. The quadrant then picks where the text box's own top left
    // corner lies in r: at 90 degrees that is the bottom left.
    const double m = std::fmod(e + 360.0, 360.0);
    if (m <= 90.0)
      m_context->TranslateCTM(0, s * W);
    else if (m <= 180.0)
      m_context->TranslateCTM(c * W, h);
    else if (m <= 270.0)
      m_context->TranslateCTM(w, h - s * W);
    else
      m_context->TranslateCTM(w - c * W, 0);
    m_context->RotateCTM(-a);
  }
  double ascent = 0.0, descent = 0.0;
  const double width = line->GetTypographicBounds(&ascent, &descent);
  // ty is the baseline within the text box. With H = 40, ascent 12 and descent 4 it is 12 at the
  // top, 36 at the bottom and 24 in the middle.
  double ty;
  if (format.vAlign == Core::Align::kVAlignTop)
    ty = ascent;
  else if (format.vAlign == Core::Align::kVAlignBottom)
    ty = H - descent;
  else
    ty = (H - ascent - descent) * 0.5 + ascent;
  double tx;
  if (format.hAlign == Core::Align::kHAlignLeft)
    tx = 0.0;
  else if (format.hAlign == Core::Align::kHAlignRight)
    tx = W - width;
  else
    tx = (W - width) * 0.5;
  m_context->TranslateCTM(tx, ty);
  m_context->SetShouldAntialias(m_font->GetQuality() != kFontQualityNotAntialiased);
  m_context->SetTextPosition(0, 0);
  m_context->DrawTextLine(*line);
  RestoreState();
}

// The surface owns its clone. Cloning comes before the delete, so the font held now may be passed
// in again.
void CDrawSurface::SetFont(IFont& font) {
  font.GetNativeFont();
  IFont* clone = font.Clone();
  delete m_font;
  m_font = clone;
}

Core::C2DPoint CDrawSurface::MeasureText(const char* text) {
  LinePtr line(CreateLine(text));
  if (!line) return Core::C2DPoint(0, 0);
  double ascent = 0.0, descent = 0.0;
  const double width = line->GetTypographicBounds(&ascent, &descent);
  return Core::C2DPoint(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(ascent + descent)));
}

// The box around the turned text: 100 by 20 at 30 degrees gives 97 by 67.
Core::C2DPoint CDrawSurface::GetTextExtent(const char* text) {
  const Core::C2DPoint size = MeasureText(text);
  const double e = Escapement(m_font);
  if (e == 0.0) return size;
  const double a = e * (1.0 / 180.0) * M_PI;
  const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  return Core::C2DPoint(RoundHalfUp(size.x * c + size.y * s), RoundHalfUp(size.x * s + size.y * c));
}

// Only the single-line case takes the font's angle into account. Otherwise the result is the
// widest line by the number of lines, so empty text still has one line's height.
Core::C2DPoint CDrawSurface::GetTextExtent(const char* text, const CTextFormat& format, int width) {
  if ((format.flags & CTextFormat::kSingleLine) != 0) return GetTextExtent(text);
  const std::vector<std::string> lines = LayoutLines(text, (format.flags & CTextFormat::kWordBreak) != 0, width);
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, MeasureText(line.c_str()).x);
  return Core::C2DPoint(widest, LineHeight() * static_cast<int>(lines.size()));
}

void CDrawSurface::TranslateOrigin(const Core::C2DPoint& offset) {
  if (m_context != nullptr) m_context->TranslateCTM(offset.x, offset.y);
}

// Returns the negated translation: (5, 7) reads as (-5, -7).
Core::C2DPoint CDrawSurface::GetOrigin() {
  if (m_context == nullptr) return Core::C2DPoint(0, 0);
  const SAffineTransform t = m_context->GetCTM();
  return Core::C2DPoint(-RoundHalfUp(t.tx), -RoundHalfUp(t.ty));
}

// The corner is truncated and the size rounded, each on its own: x = 3.7 with width 4.6 gives 3
// and 5. The software pen takes its bounds from here.
Core::C2DRectangle CDrawSurface::GetClipBox() {
  if (m_context == nullptr) return Core::C2DRectangle();
  const SFloatRect r = m_context->GetClipBoundingBox();
  return Core::C2DRectangle(static_cast<int>(r.x), static_cast<int>(r.y), RoundHalfUp(r.width),
                            RoundHalfUp(r.height));
}

void CDrawSurface::ClipToRect(const Core::C2DRectangle& r) {
  if (m_context != nullptr) m_context->ClipToRect(ToFloat(r));
}

// Pen colour and style go on stacks of their own because RestoreGState does not touch these
// fields. Font and text transparency are not saved.
void CDrawSurface::SaveState() {
  if (m_context != nullptr) m_context->SaveGState();
  m_savedPenColors.push_back(m_penColor);
  m_savedPenStyles.push_back(m_penStyle);
}

void CDrawSurface::RestoreState() {
  if (m_context != nullptr) m_context->RestoreGState();
  if (!m_savedPenColors.empty()) {
    m_penColor = m_savedPenColors.back();
    m_savedPenColors.pop_back();
  }
  if (!m_savedPenStyles.empty()) {
    m_penStyle = m_savedPenStyles.back();
    m_savedPenStyles.pop_back();
  }
}

// The adapter is made on first use and stays the surface's property; detaching or replacing the
// context deletes it, so the returned pointer must not be kept beyond that.
IBitmap* CDrawSurface::GetBitmap() {
  CNativeContext* bitmap = AsBitmapContext(m_context);
  if (bitmap == nullptr) return nullptr;
  if (m_adapter == nullptr) {
    m_adapter = new CBitmapAdapter(bitmap);
  } else if (m_adapter->GetNativeContext() != bitmap) {
    m_adapter->Detach();
    m_adapter->SetNativeContext(bitmap);
  }
  return m_adapter;
}

const IBitmap* CDrawSurface::GetBitmap() const { return const_cast<CDrawSurface*>(this)->GetBitmap(); }

// On success the caller's reference belongs to the new surface.
IDrawSurface* CreateDrawSurface(CNativeContext* context) {
  if (context == nullptr) return nullptr;
  if (AsBitmapContext(context) != nullptr) return CreateBitmapSurface(context);
  return new CDrawSurface(context);
}

Core::C2DPoint GetTextSize(const char* text, const CTextFormat& format, int width, IFont* font,
                           IDrawSurface* surface) {
  // The bitmap is declared first so that the temporary surface is destroyed before the bitmap it
  // came from.
  std::unique_ptr<CDIBBitmap> bitmap;
  std::unique_ptr<IDrawSurface> temporary;
  if (surface == nullptr) {
    bitmap.reset(new CDIBBitmap(Core::C2DPoint(2, 2), 32));
    temporary.reset(bitmap->GetDrawSurface());
    surface = temporary.get();
    if (surface == nullptr) return Core::C2DPoint(0, 0);
  }
  surface->SaveState();
  if (font != nullptr) surface->SetFont(*font);
  const Core::C2DPoint size = surface->GetTextExtent(text, format, width);
  surface->RestoreState();
  return size;
}

}  // namespace Graphics
}  // namespace Nimbal
