/*
 * Implements a drawing context with y pointing up on top of cairo. Colours, alpha and antialiasing
 * are kept here and applied at each draw, while matrix, clip, line width and dash live in cairo. A
 * 32-bit buffer is drawn on directly; 8-bit and 16-bit buffers go through an ARGB32 work surface,
 * which a scope object fills before each drawing call and converts back after it.
 */
#include "Nimbal/Graphics/NativeContext.h"

#include <cstdint>
#include <cstring>

#include "Nimbal/Graphics/NativeFont.h"
#include "Nimbal/Graphics/NativeImage.h"

namespace Nimbal {
namespace Graphics {

namespace {

// The y-up base: user (x, y) lands on target pixel row height − y.
cairo_matrix_t BaseMatrix(int height) {
  // Maps y to height - y: with height 100, user y 20 becomes row coordinate 80. Later matrix
  // changes are stacked on this base.
  cairo_matrix_t m;
  cairo_matrix_init(&m, 1, 0, 0, -1, 0, height);
  return m;
}

void SetRGBA(double* target, double r, double g, double b, double a) {
  target[0] = r;
  target[1] = g;
  target[2] = b;
  target[3] = a;
}

}  // namespace

// Brackets one drawing call: the target surface is brought up to date with
// the bitmap buffer before and the result written back after.
class CNativeContext::CDrawScope {
public:
  // The buffer may have been written directly since the last call; cairo must be told, or it could
  // use stale content.
  explicit CDrawScope(CNativeContext& context) : m_context(context) {
    if (m_context.m_work)
      m_context.PullWorkSurface();
    else
      cairo_surface_mark_dirty(m_context.m_surface);
  }
  // Flushing comes first, as pending drawing would otherwise be absent from the pixels copied
  // back.
  ~CDrawScope() {
    cairo_surface_flush(m_context.m_surface);
    if (m_context.m_work) m_context.PushWorkSurface();
  }

private:
  CNativeContext& m_context;
};

// Takes over one reference to the surface, which the destructor gives back. The buffer fields stay
// empty unless CreateForBitmapData sets them.
CNativeContext::CNativeContext(cairo_surface_t* surface, int width, int height)
    : m_surface(surface),
      m_cairo(cairo_create(surface)),
      m_width(width),
      m_height(height),
      m_data(nullptr),
      m_bitsPerPixel(0),
      m_bytesPerRow(0),
      m_work(false),
      m_textMatrix{1, 0, 0, 1, 0, 0} {
  SetRGBA(m_state.stroke, 0, 0, 0, 1);
  SetRGBA(m_state.fill, 0, 0, 0, 1);
  m_state.alpha = 1.0;
  m_state.antialias = true;
  const cairo_matrix_t base = BaseMatrix(height);
  cairo_set_matrix(m_cairo, &base);
  // Set explicitly, since cairo's own default width is 2.
  cairo_set_line_width(m_cairo, 1.0);
  cairo_set_line_cap(m_cairo, CAIRO_LINE_CAP_BUTT);
}

CNativeContext::~CNativeContext() {
  cairo_destroy(m_cairo);
  cairo_surface_destroy(m_surface);
}

CNativeContext* CNativeContext::CreateForSurface(cairo_surface_t* surface, int width, int height) {
  if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || width <= 0 ||
      height <= 0)
    return nullptr;
  // This extra reference is the context's; the caller keeps its own.
  cairo_surface_reference(surface);
  CNativeContext* context = new CNativeContext(surface, width, height);
  if (cairo_status(context->m_cairo) != CAIRO_STATUS_SUCCESS) {
    context->Release();
    return nullptr;
  }
  return context;
}

CNativeContext* CNativeContext::CreateForBitmapData(void* data, int width, int height,
                                                    int bitsPerPixel, int bytesPerRow) {
  if (data == nullptr || width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* surface = nullptr;
  // These depths have no matching cairo format here, so drawing happens on a separate surface.
  // Other depths except 32 are refused.
  const bool work = bitsPerPixel == 8 || bitsPerPixel == 16;
  if (bitsPerPixel == 32)
    surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(data),
                                                  CAIRO_FORMAT_ARGB32, width, height, bytesPerRow);
  else if (work)
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  else
    return nullptr;
  // Also catches a row length cairo rejects, such as one that is not a multiple of 4. A failed
  // surface object still has to be destroyed.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  CNativeContext* context = new CNativeContext(surface, width, height);
  // The context owns the surface by now, so releasing the context is enough.
  if (cairo_status(context->m_cairo) != CAIRO_STATUS_SUCCESS) {
    context->Release();
    return nullptr;
  }
  context->m_data = data;
  context->m_bitsPerPixel = bitsPerPixel;
  context->m_bytesPerRow = bytesPerRow;
  context->m_work = work;
  return context;
}

void CNativeContext::PullWorkSurface() {
  // Direct pixel access needs this order: flush, write, mark dirty.
  cairo_surface_flush(m_surface);
  ExpandToARGB32(static_cast<const unsigned char*>(m_data), m_bytesPerRow, m_bitsPerPixel, m_width,
                 m_height, cairo_image_surface_get_data(m_surface),
                 cairo_image_surface_get_stride(m_surface));
  cairo_surface_mark_dirty(m_surface);
}

void CNativeContext::PushWorkSurface() {
  const unsigned char* source = cairo_image_surface_get_data(m_surface);
  const int sourceStride = cairo_image_surface_get_stride(m_surface);
  unsigned char* target = static_cast<unsigned char*>(m_data);
  for (int y = 0; y < m_height; ++y) {
    const uint32_t* in = reinterpret_cast<const uint32_t*>(source + size_t(y) * sourceStride);
    unsigned char* row = target + size_t(y) * m_bytesPerRow;
    for (int x = 0; x < m_width; ++x) {
      // The alpha byte is dropped. As the words are premultiplied, a translucent pixel is stored
      // as if it lay on black.
      const uint32_t r = (in[x] >> 16) & 0xFF, g = (in[x] >> 8) & 0xFF, b = in[x] & 0xFF;
      if (m_bitsPerPixel == 8) {
        row[x] = static_cast<unsigned char>((r + 2 * g + b) >> 2);
      } else {
        // Five bits per channel with the top bit 0, low byte first. Example: r 255, g 128, b 0
        // gives 31 << 10 | 16 << 5 = 0x7E00, stored as 00 7E.
        const uint32_t w = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        row[2 * x] = static_cast<unsigned char>(w & 0xFF);
        row[2 * x + 1] = static_cast<unsigned char>(w >> 8);
      }
    }
  }
}

void CNativeContext::SaveGState() {
  // Both stacks must move together, as each holds a part of the state. The text matrix is in
  // neither, so a restore leaves it as it is.
  m_saved.push_back(m_state);
  cairo_save(m_cairo);
}

void CNativeContext::RestoreGState() {
  if (m_saved.empty()) return;  // unbalanced: cairo would enter an error state
  m_state = m_saved.back();
  m_saved.pop_back();
  cairo_restore(m_cairo);
}

void CNativeContext::SetRGBStrokeColor(double r, double g, double b, double a) {
  // Only stored: the colour is multiplied by the alpha valid at drawing time, so the two may be
  // set in either order.
  SetRGBA(m_state.stroke, r, g, b, a);
}

void CNativeContext::SetRGBFillColor(double r, double g, double b, double a) {
  SetRGBA(m_state.fill, r, g, b, a);
}

void CNativeContext::SetAlpha(double alpha) {
  m_state.alpha = alpha < 0.0 ? 0.0 : (alpha > 1.0 ? 1.0 : alpha);
}

void CNativeContext::SetShouldAntialias(bool antialias) {
  // Kept here as well because text takes its antialiasing from font options, not from this cairo
  // setting.
  m_state.antialias = antialias;
  cairo_set_antialias(m_cairo, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CNativeContext::SetLineWidth(double width) { cairo_set_line_width(m_cairo, width); }

void CNativeContext::StrokeLineSegment(double x0, double y0, double x1, double y1) {
  CDrawScope scope(*this);
  const double* c = m_state.stroke;
  cairo_set_source_rgba(m_cairo, c[0], c[1], c[2], c[3] * m_state.alpha);
  cairo_new_path(m_cairo);
  cairo_move_to(m_cairo, x0, y0);
  cairo_line_to(m_cairo, x1, y1);
  cairo_stroke(m_cairo);
}

void CNativeContext::StrokePolyline(const double* xy, int count) {
  // The count is in points, so xy holds 2 * count values.
  if (xy == nullptr || count < 2) return;
  CDrawScope scope(*this);
  const double* c = m_state.stroke;
  cairo_set_source_rgba(m_cairo, c[0], c[1], c[2], c[3] * m_state.alpha);
  cairo_new_path(m_cairo);
  cairo_move_to(m_cairo, xy[0], xy[1]);
  // One path for all points: corners are joined, dashes run on across them, and a translucent
  // colour is not painted twice where segments meet.
  for (int i = 1; i < count; ++i) cairo_line_to(m_cairo, xy[2 * i], xy[2 * i + 1]);
  cairo_stroke(m_cairo);
}

void CNativeContext::SetLineDash(const double* lengths, int count) {
  // Null or a count below 1 passes 0, which makes lines solid again.
  cairo_set_dash(m_cairo, lengths, lengths != nullptr && count > 0 ? count : 0, 0.0);
}

void CNativeContext::FillRect(const SFloatRect& rect) {
  CDrawScope scope(*this);
  const double* c = m_state.fill;
  cairo_set_source_rgba(m_cairo, c[0], c[1], c[2], c[3] * m_state.alpha);
  cairo_new_path(m_cairo);
  cairo_rectangle(m_cairo, rect.x, rect.y, rect.width, rect.height);
  cairo_fill(m_cairo);
}

void CNativeContext::DrawImage(const SFloatRect& rect, const CNativeImage& image) {
  // A zero side would give a singular scale and put cairo into an error state.
  if (rect.width == 0.0 || rect.height == 0.0) return;
  cairo_surface_t* source = image.CreateCairoSurface();
  if (source == nullptr) return;
  {
    CDrawScope scope(*this);
    cairo_save(m_cairo);
    cairo_new_path(m_cairo);
    cairo_rectangle(m_cairo, rect.x, rect.y, rect.width, rect.height);
    // Needed because the paint below has no bounds of its own and the padded source extends
    // without end.
    cairo_clip(m_cairo);
    // Image rows run top down: the first row goes to the rect's top (larger y).
    cairo_translate(m_cairo, rect.x, rect.y + rect.height);
    // Example: a 200 x 100 image in the rect 10, 20, 100, 50 has its origin at (10, 70) and scale
    // (0.5, -0.5), so its bottom edge lands on y 20.
    cairo_scale(m_cairo, rect.width / image.GetWidth(), -rect.height / image.GetHeight());
    cairo_set_source_surface(m_cairo, source, 0, 0);
    // Padding repeats the edge pixels, so scaling does not blend the borders with transparency.
    cairo_pattern_set_extend(cairo_get_source(m_cairo), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(m_cairo), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(m_cairo, m_state.alpha);
    cairo_restore(m_cairo);
  }
  cairo_surface_destroy(source);
}

void CNativeContext::TranslateCTM(double tx, double ty) { cairo_translate(m_cairo, tx, ty); }

void CNativeContext::ScaleCTM(double sx, double sy) {
  if (sx == 0.0 || sy == 0.0) return;  // a singular matrix would break the context for good
  cairo_scale(m_cairo, sx, sy);
}

void CNativeContext::RotateCTM(double radians) { cairo_rotate(m_cairo, radians); }

SAffineTransform CNativeContext::GetCTM() const {
  cairo_matrix_t full;
  cairo_get_matrix(m_cairo, &full);
  const cairo_matrix_t base = BaseMatrix(m_height);  // its own inverse
  cairo_matrix_t user;
  // Applies the full matrix, then the base once more, which cancels the flip. Example: height 100
  // after a translation by (10, 20) has full offset (10, 80) and yields (10, 20).
  cairo_matrix_multiply(&user, &full, &base);
  return SAffineTransform{user.xx, user.yx, user.xy, user.yy, user.x0, user.y0};
}

void CNativeContext::ClipToRect(const SFloatRect& rect) {
  cairo_new_path(m_cairo);
  cairo_rectangle(m_cairo, rect.x, rect.y, rect.width, rect.height);
  // Intersects with the present clip, so it can only shrink; RestoreGState brings a larger one
  // back.
  cairo_clip(m_cairo);
}

SFloatRect CNativeContext::GetClipBoundingBox() const {
  double x1, y1, x2, y2;
  // The extents are in current user coordinates and so change with the matrix.
  cairo_clip_extents(m_cairo, &x1, &y1, &x2, &y2);
  return SFloatRect{x1, y1, x2 - x1, y2 - y1};
}

void CNativeContext::DrawTextLine(const CNativeTextLine& line) {
  CNativeFont* font = line.GetFont();
  if (font == nullptr || line.GetText().empty()) return;
  CDrawScope scope(*this);
  cairo_save(m_cairo);
  cairo_set_font_face(m_cairo, font->GetFontFace());
  // Glyph space is y-down in cairo and y-up for the text matrix: flip, then apply it.
  const SAffineTransform& t = m_textMatrix;
  // Only the linear part; tx and ty serve as the starting point below.
  const cairo_matrix_t text = {t.a, t.b, t.c, t.d, 0, 0};
  cairo_matrix_t fontMatrix;
  // Size 12 with an identity text matrix gives scales 12 and -12; the minus undoes the base flip,
  // so glyphs stand upright.
  cairo_matrix_init(&fontMatrix, font->GetSize(), 0, 0, -font->GetSize(), 0, 0);
  cairo_matrix_multiply(&fontMatrix, &fontMatrix, &text);
  cairo_set_font_matrix(m_cairo, &fontMatrix);
  cairo_font_options_t* options = cairo_font_options_create();
  // Unhinted metrics keep glyph advances from being rounded to whole pixels.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options,
                                   m_state.antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(m_cairo, options);
  cairo_font_options_destroy(options);
  // Text uses the line's own colour, not the fill colour, but still the context's alpha.
  const double* c = line.GetColor();
  cairo_set_source_rgba(m_cairo, c[0], c[1], c[2], c[3] * m_state.alpha);
  cairo_new_path(m_cairo);
  cairo_move_to(m_cairo, t.tx, t.ty);
  cairo_show_text(m_cairo, line.GetText().c_str());
  if (line.IsUnderlined()) {
    double ascent, descent, offset, thickness;
    const double width = line.GetTypographicBounds(&ascent, &descent);
    font->GetUnderlineMetrics(&offset, &thickness);
    cairo_new_path(m_cairo);
    cairo_translate(m_cairo, t.tx, t.ty);
    // Gives the underline the same slant, scale or rotation as the glyphs, from the same starting
    // point.
    cairo_transform(m_cairo, &text);
    // The offset is the distance of the bar's middle below the baseline: offset 2 and thickness 1
    // cover y -2.5 to -1.5.
    cairo_rectangle(m_cairo, 0, -offset - thickness * 0.5, width, thickness);
    cairo_fill(m_cairo);
  }
  cairo_restore(m_cairo);
}

}  // namespace Graphics
}  // namespace Nimbal
