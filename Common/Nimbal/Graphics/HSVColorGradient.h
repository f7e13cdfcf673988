#pragma once
// A colour ramp between two colours, interpolated in HSV space: hue in
// sextants 0 ≤ h < 6 (0 red, 2 green, 4 blue) without wrap-around,
// saturation 0..1, value 0..255. Black to white until set.

#include "Nimbal/Graphics/DrawSurface.h"

namespace Nimbal {
namespace Graphics {

class CHSVColorGradient {
public:
  CHSVColorGradient() : m_low{0.0f, 0.0f, 0.0f}, m_high{0.0f, 0.0f, 255.0f} {}

  void SetLowColor(const CRGBColor& color);
  void SetHighColor(const CRGBColor& color);
  // The colour at x (0 low, 1 high; not clamped) in 0..1. Far outside 0..1
  // the hue leaves the sextants and rgb is left as it was.
  void GetColor(float x, float rgb[3]) const;
  // The same in bytes (components truncated).
  void GetColor(float x, CRGBColor& rgb) const;

  // Hue, saturation, value.
  const float* GetLow() const { return m_low; }
  const float* GetHigh() const { return m_high; }

private:
  bool Interpolate(float x, float valueScale, float out[3]) const;

  float m_low[3];
  float m_high[3];
};

}  // namespace Graphics
}  // namespace Nimbal
