#pragma once
// Native fonts (a fontconfig match loaded through cairo's FreeType backend) and
// native text lines (one line of UTF-8 text with font, colour and underline).
//
// Sizes are in points of user space: one point is one user unit.

#include <cairo.h>

#include <string>

#include "Nimbal/Graphics/NativeObject.h"

typedef struct _FcPattern FcPattern;

namespace Nimbal {
namespace Graphics {

enum ENativeFontTraits { kNativeFontItalic = 1, kNativeFontBold = 2 };

class CNativeFont : public CNativeObject {
public:
  // [main] The best face for the family name at the size (fontconfig substitutes
  // a default family when the name is unknown); null when none can be loaded,
  // or when the size is not a number or beyond kMaxFontSize points (InputLimits).
  // A size of zero or less asks for the default size.
  static CNativeFont* CreateWithName(const char* family, double size);
  // [main] The system's user-interface font at its default size (a new reference).
  static CNativeFont* CreateUIFont();
  // [main] A face of the same family and size whose traits include every bit of
  // traits (ENativeFontTraits); null when the family has no such face.
  CNativeFont* CreateCopyWithTraits(unsigned traits) const;

  const char* GetFamilyName() const { return m_family.c_str(); }
  double GetSize() const { return m_size; }
  unsigned GetTraits() const { return m_traits; }
  cairo_font_face_t* GetFontFace() const { return m_face; }
  // The face at the font's size with an identity transform and unhinted metrics.
  cairo_scaled_font_t* GetMeasuringFont() const { return m_scaled; }
  // Ascent and descent (both positive) at the font's size.
  void GetMetrics(double* ascent, double* descent) const;
  // Underline offset below the baseline (positive) and thickness at the font's size.
  void GetUnderlineMetrics(double* offset, double* thickness) const;

private:
  CNativeFont() {}
  ~CNativeFont() override;
  static CNativeFont* CreateFromMatch(FcPattern* match, double size);  // adopts match

  FcPattern* m_pattern = nullptr;
  cairo_font_face_t* m_face = nullptr;
  cairo_scaled_font_t* m_scaled = nullptr;  // at m_size, identity transform, for metrics
  double m_size = 0.0;
  std::string m_family;
  unsigned m_traits = 0;
};

class CNativeTextLine : public CNativeObject {
public:
  // [main] Null when the text is null or not valid UTF-8. A null font draws with
  // the user-interface font at 12 points.
  static CNativeTextLine* Create(const char* utf8, CNativeFont* font, double r, double g, double b,
                                 double a, bool underline);

  // Typographic width (sum of advances); ascent and descent of the font.
  double GetTypographicBounds(double* ascent, double* descent) const;
  // The ink bounds in y-up text space (origin on the baseline); all zero for blank text.
  void GetImageBounds(double* x, double* y, double* width, double* height) const;

  const std::string& GetText() const { return m_text; }
  CNativeFont* GetFont() const { return m_font; }
  const double* GetColor() const { return m_color; }
  bool IsUnderlined() const { return m_underline; }

private:
  CNativeTextLine() {}
  ~CNativeTextLine() override;

  std::string m_text;
  CNativeFont* m_font = nullptr;
  double m_color[4] = {0, 0, 0, 1};
  bool m_underline = false;
};

}  // namespace Graphics
}  // namespace Nimbal
