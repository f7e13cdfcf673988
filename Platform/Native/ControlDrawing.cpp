/*
 * Draws the parts that controls are made of: filled and framed boxes, text, bezels and check
 * marks. BeginTopDownDrawing saves the context and turns it top-down, the other functions then
 * work in those coordinates, and the caller restores the context at the end. Measuring and drawing
 * select the font through the same helper, so a measured width fits the text drawn with the same
 * size and weight. The font faces are looked up once and shared.
 */
#include "Platform/Native/ControlDrawing.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include "Platform/Native/Color.h"
#include "Platform/Native/LayerLifetime.h"
#include "Platform/Native/View.h"

namespace Platform {
namespace Native {

cairo_t* BeginTopDownDrawing(CView* view) {
  cairo_t* cr = CurrentContext();
  // Nothing has been saved in this case, so a caller that gets null must return without a
  // cairo_restore.
  if (cr == nullptr) return nullptr;
  cairo_save(cr);
  if (!IsFlipped(view)) {
    // Moves the origin to the top edge and then mirrors y: in a view 24 high, top-down 0 lands on
    // 24 and 24 on 0. Scaling first would send the move the wrong way.
    cairo_translate(cr, 0, Bounds(view).size.height);
    cairo_scale(cr, 1, -1);
  }
  return cr;
}

void FillBox(cairo_t* cr, const SBox& box, double grey) {
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_fill(cr);
}

void FrameBox(cairo_t* cr, const SBox& box, double grey) {
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_set_line_width(cr, 1);
  // A one-pixel line is centred on its path, so the half-pixel inset keeps it sharp and within the
  // box: for a width of 80 the path runs from 0.5 to 79.5.
  cairo_rectangle(cr, box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 1);
  cairo_stroke(cr);
}

namespace {
// The desktop's sans-serif face, matched once and kept for the process (the
// toy font interface leaves its matching memory behind unreachable).
cairo_font_face_t* MatchFace(bool bold) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "sans-serif:bold" : "sans-serif"));
  FcPattern* match = nullptr;
  if (pattern != nullptr) {
    // Fontconfig expects both substitutions before the match; they fill in the configured aliases
    // and the defaults that the short pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
  }
  if (match != nullptr) {
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);  // the face keeps its own reference
    // Cairo reports failure through an object in an error state, not through null, so the face is
    // checked and dropped before falling back to the toy one.
    if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS) return face;
    cairo_font_face_destroy(face);
  }
  return cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                    bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}
}  // namespace

cairo_font_face_t* SansFace(bool bold) {
  // Each weight is matched at most once for the process. Callers borrow the face and must not
  // destroy it; cairo_set_font_face takes its own reference.
  static cairo_font_face_t* const regular = MatchFace(false);
  static cairo_font_face_t* const heavy = MatchFace(true);
  return bold ? heavy : regular;
}

namespace {
void SelectFace(cairo_t* cr, double size, bool bold) {
  cairo_set_font_face(cr, SansFace(bold));
  cairo_set_font_size(cr, size);
}
}  // namespace

double TextWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
  SelectFace(cr, size, bold);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // The advance, not the inked width, so spaces at the ends count too. The chosen font stays set
  // on the context.
  return extents.x_advance;
}

cairo_t* MeasuringContext() {
  static cairo_t* const cr = [] {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* context = cairo_create(surface);
    cairo_surface_destroy(surface);  // the context keeps it
    FreeWithLayer([](void* made) { cairo_destroy(static_cast<cairo_t*>(made)); }, context);
    return context;
  }();
  return cr;
}

double DrawText(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold, double grey) {
  SelectFace(cr, size, bold);
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
  return TextWidth(cr, text, size, bold);
}

void DrawCentredText(cairo_t* cr, const std::string& text, const SBox& box, double size, bool bold, double grey) {
  const double width = TextWidth(cr, text, size, bold);
  // Cairo places text by its baseline, so 0.35 of the size is added to the middle: in a box 80 by
  // 24, a text 40 wide at size 12 starts at x 20 with its baseline at 16.2.
  DrawText(cr, text, box.x + (box.width - width) / 2, box.y + box.height / 2 + size * 0.35, size, bold, grey);
}

double TextGrey(bool enabled) { return enabled ? 0.0 : DisabledControlTextColor()->c[0]; }

void DrawBezel(cairo_t* cr, const SBox& box, bool enabled, bool pressed) {
  // Pressed stays darker than unpressed even when disabled (0.84 against 0.94), so a disabled
  // button that is on can still be told apart.
  FillBox(cr, box, pressed ? (enabled ? 0.7 : 0.84) : (enabled ? 0.88 : 0.94));
  FrameBox(cr, box, enabled ? 0.35 : 0.72);
}

void DrawCheckBox(cairo_t* cr, const SBox& box, int state, bool enabled) {
  FillBox(cr, box, enabled ? 1.0 : 0.94);
  FrameBox(cr, box, enabled ? 0.3 : 0.72);
  if (state == 0) return;
  const double grey = enabled ? 0.1 : 0.6;
  cairo_set_source_rgb(cr, grey, grey, grey);
  cairo_set_line_width(cr, 2);
  // A negative state is mixed and gets a bar, a positive one the tick.
  if (state < 0) {
    cairo_move_to(cr, box.x + 3, box.y + box.height / 2);
    cairo_line_to(cr, box.x + box.width - 3, box.y + box.height / 2);
  } else {
    // The tick is given in fractions of the box so that it scales: in a box of 12 it runs from
    // (2.64, 6.24) through (5.04, 8.88) to (9.6, 3.12).
    cairo_move_to(cr, box.x + box.width * 0.22, box.y + box.height * 0.52);
    cairo_line_to(cr, box.x + box.width * 0.42, box.y + box.height * 0.74);
    cairo_line_to(cr, box.x + box.width * 0.80, box.y + box.height * 0.26);
  }
  cairo_stroke(cr);
}

}  // namespace Native
}  // namespace Platform
