/*
 * Finds faces with fontconfig, loads them through cairo and measures single lines of text with
 * them. Each way to make a font builds a search pattern, has Match turn it into a concrete face
 * description, and ends in CreateFromMatch, which keeps that description and adds the cairo face,
 * the measuring font, family and traits. A text line holds one reference on its font and takes
 * widths and ink bounds from that font's measuring font. Failures come back as null.
 */
#include "Nimbal/Graphics/NativeFont.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "Nimbal/Core/InputLimits.h"

namespace Nimbal {
namespace Graphics {

namespace {

const char* const kUIFamily = "sans-serif";
const double kUIFontSize = 13.0;
const double kFallbackTextSize = 12.0;
// The largest size a font is made at, in points: the pixel bound of skins' font sizes.
const double kMaxFontPoints = Core::InputLimits::kMaxFontSize;

// Uses up the pattern: it is destroyed here, so callers must not touch it again. The returned
// match belongs to the caller and can be null. Both substitutions have to run before FcFontMatch,
// which expects a completed pattern.
FcPattern* Match(FcPattern* pattern) {
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  return match;
}

// A missing weight or slant counts as regular and upright. Oblique faces count as italic, while
// weights below FC_WEIGHT_BOLD, such as semi-bold, do not count as bold.
unsigned TraitsOf(FcPattern* match) {
  unsigned traits = 0;
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch && weight >= FC_WEIGHT_BOLD)
    traits |= kNativeFontBold;
  if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN)
    traits |= kNativeFontItalic;
  // A face that fontconfig would embolden or slant by itself does not really have the trait.
  FcBool synthetic = FcFalse;
  if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &synthetic) == FcResultMatch && synthetic)
    traits &= ~unsigned(kNativeFontBold);
  FcMatrix* matrix = nullptr;
  // A non-zero xy is a horizontal shear, so the slant is made by the matrix; a matrix that only
  // scales leaves the trait alone.
  if (FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix->xy != 0.0)
    traits &= ~unsigned(kNativeFontItalic);
  return traits;
}

// Hinting is off so that advances are not rounded to whole pixels and grow in proportion to the
// size. Cairo reports failure through the status of the returned object, not by null, so the
// caller has to check it.
cairo_scaled_font_t* CreateMeasuringFont(cairo_font_face_t* face, double size) {
  cairo_matrix_t fontMatrix, identity;
  cairo_matrix_init_scale(&fontMatrix, size, size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
  cairo_font_options_destroy(options);
  return scaled;
}

bool IsValidUTF8(const unsigned char* s) {
  while (*s != 0) {
    const unsigned char c = *s;
    int extra;
    unsigned min;
    unsigned code;
    if (c < 0x80) {
      ++s;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    ++s;
    for (int i = 0; i < extra; ++i, ++s) {
      // A sequence cut off by the end of the string stops here, because the terminating zero is no
      // continuation byte; nothing past it is read.
      if ((*s & 0xC0) != 0x80) return false;
      code = (code << 6) | (*s & 0x3F);
    }
    // Refuses overlong forms, surrogates and values beyond Unicode. E2 82 AC gives 0x2, 0x82, then
    // 0x20AC, which passes the 0x800 minimum; C0 80 gives 0, below 0x80, and fails.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
  }
  return true;
}

}  // namespace

// Each member is tested because CreateFromMatch also releases fonts that are only partly built.
CNativeFont::~CNativeFont() {
  if (m_scaled != nullptr) cairo_scaled_font_destroy(m_scaled);
  if (m_face != nullptr) cairo_font_face_destroy(m_face);
  if (m_pattern != nullptr) FcPatternDestroy(m_pattern);
}

CNativeFont* CNativeFont::CreateFromMatch(FcPattern* match, double size) {
  if (match == nullptr) return nullptr;
  if (!(size > 0.0)) size = kFallbackTextSize;  // a zero size asks for the default size
  CNativeFont* font = new CNativeFont;
  // From here the font owns the match, so the failure paths below only release the font.
  font->m_pattern = match;
  font->m_size = size;
  font->m_face = cairo_ft_font_face_create_for_pattern(match);
  if (cairo_font_face_status(font->m_face) != CAIRO_STATUS_SUCCESS) {
    font->Release();
    return nullptr;
  }
  font->m_scaled = CreateMeasuringFont(font->m_face, size);
  if (cairo_scaled_font_status(font->m_scaled) != CAIRO_STATUS_SUCCESS) {
    font->Release();
    return nullptr;
  }
  // The string belongs to the pattern and is copied. It names the face found, which can differ
  // from the family asked for.
  FcChar8* family = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr)
    font->m_family = reinterpret_cast<const char*>(family);
  font->m_traits = TraitsOf(match);
  return font;
}

CNativeFont* CNativeFont::CreateWithName(const char* family, double size) {
  // FreeType cannot scale a face that far, and a failed scaled font loses
  // memory inside the text library: such sizes never get that far.
  if (!(size <= kMaxFontPoints)) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  if (family != nullptr && *family != 0)
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // Without a size in the pattern fontconfig fills in its own default, and CreateFromMatch then
  // sets kFallbackTextSize.
  if (size > 0.0) FcPatternAddDouble(pattern, FC_SIZE, size);
  return CreateFromMatch(Match(pattern), size);
}

CNativeFont* CNativeFont::CreateUIFont() {
  // Made once (thread-safe static) and released at exit.
  struct SHolder {
    SHolder() : font(CreateWithName(kUIFamily, kUIFontSize)) {}
    ~SHolder() { ReleaseFont(font); }
    static void ReleaseFont(CNativeFont* f) {
      if (f != nullptr) f->Release();
    }
    CNativeFont* font;
  };
  static SHolder s_holder;
  // The holder keeps its own reference, so each caller gets one to release. If the first attempt
  // failed, later calls return null too.
  if (s_holder.font != nullptr) s_holder.font->Retain();
  return s_holder.font;
}

CNativeFont* CNativeFont::CreateCopyWithTraits(unsigned traits) const {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(m_family.c_str()));
  FcPatternAddDouble(pattern, FC_SIZE, m_size);
  FcPatternAddInteger(pattern, FC_WEIGHT, (traits & kNativeFontBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, (traits & kNativeFontItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPattern* match = Match(pattern);
  if (match == nullptr) return nullptr;
  // fontconfig always answers with something: accept only a face of this family
  // that really has every trait asked for.
  FcChar8* family = nullptr;
  const bool sameFamily = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                          strcasecmp(reinterpret_cast<const char*>(family), m_family.c_str()) == 0;
  // Extra traits are accepted, missing ones are not: asking for bold and italic (3) from a face
  // that is only bold (2) gives 2 & 3 = 2 and is refused. The match has not been adopted yet, so
  // it is destroyed here.
  if (!sameFamily || (TraitsOf(match) & traits) != traits) {
    FcPatternDestroy(match);
    return nullptr;
  }
  return CreateFromMatch(match, m_size);
}

void CNativeFont::GetMetrics(double* ascent, double* descent) const {
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(m_scaled, &extents);
  *ascent = extents.ascent;
  *descent = extents.descent;
}

// The estimates set first remain when the face cannot be locked or is not scalable. Otherwise font
// units are scaled by size over units per em and the sign is turned: position -100 at 1000 units
// and size 12 gives an offset of 1.2.
void CNativeFont::GetUnderlineMetrics(double* offset, double* thickness) const {
  *offset = m_size * 0.1;
  *thickness = m_size / 14.0;
  FT_Face face = cairo_ft_scaled_font_lock_face(m_scaled);
  if (face == nullptr) return;
  if (FT_IS_SCALABLE(face) && face->units_per_EM != 0) {
    *offset = -double(face->underline_position) * m_size / face->units_per_EM;
    *thickness = double(face->underline_thickness) * m_size / face->units_per_EM;
  }
  // Pairs with the lock above; the early return for a null face has no lock to give back.
  cairo_ft_scaled_font_unlock_face(m_scaled);
}

CNativeTextLine* CNativeTextLine::Create(const char* utf8, CNativeFont* font, double r, double g,
                                         double b, double a, bool underline) {
  if (utf8 == nullptr || !IsValidUTF8(reinterpret_cast<const unsigned char*>(utf8))) return nullptr;
  if (font != nullptr) {
    font->Retain();
  } else {
    CNativeFont* ui = CNativeFont::CreateUIFont();
    if (ui == nullptr) return nullptr;
    // Only the family of the user-interface font is used, at 12 instead of 13 points. The name
    // points into ui, so ui is released after this call.
    font = CNativeFont::CreateWithName(ui->GetFamilyName(), kFallbackTextSize);
    ui->Release();
    if (font == nullptr) return nullptr;
  }
  CNativeTextLine* line = new CNativeTextLine;
  line->m_text = utf8;
  line->m_font = font;
  line->m_color[0] = r;
  line->m_color[1] = g;
  line->m_color[2] = b;
  line->m_color[3] = a;
  line->m_underline = underline;
  return line;
}

CNativeTextLine::~CNativeTextLine() {
  if (m_font != nullptr) m_font->Release();
}

// Empty text still reports the font's ascent and descent, with width 0.
double CNativeTextLine::GetTypographicBounds(double* ascent, double* descent) const {
  m_font->GetMetrics(ascent, descent);
  if (m_text.empty()) return 0.0;
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(m_font->GetMeasuringFont(), m_text.c_str(), &extents);
  return extents.x_advance;
}

void CNativeTextLine::GetImageBounds(double* x, double* y, double* width, double* height) const {
  *x = *y = *width = *height = 0.0;
  if (m_text.empty()) return;
  cairo_text_extents_t extents;
  cairo_scaled_font_text_extents(m_font->GetMeasuringFont(), m_text.c_str(), &extents);
  // Spaces have an advance but no ink, so the bounds stay zero. Cairo measures y downward from the
  // baseline: a bearing of -9 with height 12 gives y = -3, three units below the baseline.
  if (extents.width <= 0.0 || extents.height <= 0.0) return;
  *x = extents.x_bearing;
  *y = -(extents.y_bearing + extents.height);
  *width = extents.width;
  *height = extents.height;
}

}  // namespace Graphics
}  // namespace Nimbal
