/*
 * Makes colour objects that hold a space and four components, and reads them back. The three
 * system colours are each made once and shared, while the Create functions make a new object at
 * each call. ColorComponents decides by the two spaces alone and does no arithmetic: calibrated,
 * device and catalog colours hand out their numbers as stored.
 */
#include "Platform/Native/Color.h"

#include "Platform/Native/LayerLifetime.h"

namespace Platform {
namespace Native {

namespace {
CObject* MakeColor() { return new CColor; }
CClass* ColorClass() {
  static CClass* cls = DefineBuiltinClass("NColor", ObjectClass(), &MakeColor);
  return cls;
}
CColor* Make(int space, double r, double g, double b, double a) {
  CColor* color = static_cast<CColor*>(CreateInstance(ColorClass()));
  color->space = space;
  color->c[0] = r;
  color->c[1] = g;
  color->c[2] = b;
  color->c[3] = a;
  return color;
}
}  // namespace

CColor* CreateCalibratedColor(double r, double g, double b, double a) { return Make(kCalibratedRGBSpace, r, g, b, a); }
// The zeros are only fillers, since ColorComponents refuses to read a pattern colour.
CColor* CreatePatternColor() { return Make(kPatternSpace, 0, 0, 0, 1); }
CColor* TextColor() {
  // Made at the first call; later calls return the same object, so callers hold a borrowed
  // pointer.
  static CColor* const color = LayerTable(Make(kCatalogSpace, 0, 0, 0, 1));
  return color;
}
CColor* TextBackgroundColor() {
  static CColor* const color = LayerTable(Make(kCatalogSpace, 1, 1, 1, 1));
  return color;
}
CColor* DisabledControlTextColor() {
  static CColor* const color = LayerTable(Make(kCatalogSpace, 0.5, 0.5, 0.5, 1));
  return color;
}
CColor* AsColor(CObject* object) { return IsKindOf(object, ColorClass()) ? static_cast<CColor*>(object) : nullptr; }
// Null answers as a pattern, the one space that has no components to read.
int ColorSpaceOf(const CColor* color) { return color != nullptr ? color->space : kPatternSpace; }

bool ColorComponents(const CColor* color, int space, double* r, double* g, double* b, double* a) {
  if (color == nullptr || color->space == kPatternSpace) return false;
  if (space != kCalibratedRGBSpace && space != kDeviceRGBSpace) return false;
  // Each output may be null when the caller doesn't need it. On the false returns above, none is
  // written.
  if (r != nullptr) *r = color->c[0];
  if (g != nullptr) *g = color->c[1];
  if (b != nullptr) *b = color->c[2];
  if (a != nullptr) *a = color->c[3];
  return true;
}

}  // namespace Native
}  // namespace Platform
