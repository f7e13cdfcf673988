/*
 * Converts the two end colours to hue, saturation and value when they are set, then blends each of
 * the three linearly for a given x and converts the result back to RGB. Both GetColor forms share
 * Interpolate and differ only in the scale of the value and in the output type.
 */
#include "Nimbal/Graphics/HSVColorGradient.h"

#include <algorithm>

namespace Nimbal {
namespace Graphics {

namespace {

// Black and greys have no hue of their own and get 0. Otherwise the largest component picks the
// base 0, 2 or 4 and the other two shift it by up to 1.
void ToHSV(const CRGBColor& c, float hsv[3]) {
  const float r = c.r, g = c.g, b = c.b;
  const float max = std::max(r, std::max(g, b)), min = std::min(r, std::min(g, b));
  hsv[0] = hsv[1] = hsv[2] = 0.0f;
  if (max == 0.0f) return;
  const float d = max - min;
  hsv[2] = max;
  hsv[1] = d / max;
  if (d == 0.0f) return;
  float h;
  if (max == r)
    h = (g - b) / d;
  else if (max == g)
    h = (b - r) / d + 2.0f;
  else
    h = (r - g) / d + 4.0f;
  // Only the red case can go negative: (255, 0, 128) gives -128 / 255 = -0.50, stored as about
  // 5.50.
  if (h < 0.0f) h += 6.0f;
  hsv[0] = h;
}

}  // namespace

void CHSVColorGradient::SetLowColor(const CRGBColor& color) { ToHSV(color, m_low); }

void CHSVColorGradient::SetHighColor(const CRGBColor& color) { ToHSV(color, m_high); }

bool CHSVColorGradient::Interpolate(float x, float valueScale, float out[3]) const {
  const float s = m_low[1] + (m_high[1] - m_low[1]) * x;
  const float v = (m_low[2] + (m_high[2] - m_low[2]) * x) * valueScale;
  // Grey needs no hue, so the default black to white ramp succeeds for x outside 0..1 too.
  if (s == 0.0f) {
    out[0] = out[1] = out[2] = v;
    return true;
  }
  // Hue runs straight between the ends: from red (0) to blue (4), x = 0.5 gives 2, which is green.
  const float h = m_low[0] + (m_high[0] - m_low[0]) * x;
  const float p = v * (1.0f - s);
  const float k = v - p;
  // Far outside the ramp the hue may not fit an int: such values are in no sextant.
  if (!(h > -1.0f && h < 6.0f)) return false;
  // In each sextant one component is v, one is p and the third slides between them. With h = 1.5,
  // v = 255 and s = 1 the result is (127.5, 255, 0). The cast truncates toward zero, so hues just
  // below 0 fall into case 0.
  switch (static_cast<int>(h)) {
    case 0:
      out[0] = v, out[1] = k * h + p, out[2] = p;
      return true;
    case 1:
      out[0] = k * (2.0f - h) + p, out[1] = v, out[2] = p;
      return true;
    case 2:
      out[0] = p, out[1] = v, out[2] = k * (h - 2.0f) + p;
      return true;
    case 3:
      out[0] = p, out[1] = k * (4.0f - h) + p, out[2] = v;
      return true;
    case 4:
      out[0] = k * (h - 4.0f) + p, out[1] = p, out[2] = v;
      return true;
    case 5:
      out[0] = v, out[1] = p, out[2] = k * (6.0f - h) + p;
      return true;
    default:
      return false;
  }
}

void CHSVColorGradient::GetColor(float x, float rgb[3]) const {
  float out[3];
  // The scale is 1/255, which brings the value from 0..255 to 0..1.
  if (Interpolate(x, 0.003921569f, out)) std::copy(out, out + 3, rgb);
}

void CHSVColorGradient::GetColor(float x, CRGBColor& rgb) const {
  float out[3];
  if (!Interpolate(x, 1.0f, out)) return;
  // Components beyond 0..255 (x outside the ramp) are held in the byte range.
  auto byte = [](float c) { return static_cast<unsigned char>(c <= 0.0f ? 0 : (c >= 255.0f ? 255 : static_cast<int>(c))); };
  rgb = CRGBColor(byte(out[0]), byte(out[1]), byte(out[2]));
}

}  // namespace Graphics
}  // namespace Nimbal
