#pragma once
// Colours: components in 0..1 in a colour space. Catalog colours (the system's
// text colours) convert to both RGB spaces; pattern colours convert to none.

#include "Platform/Native/Object.h"

namespace Platform {
namespace Native {

enum EColorSpace : int { kCalibratedRGBSpace, kDeviceRGBSpace, kCatalogSpace, kPatternSpace };

// The object's fields are the layer's own: callers use the functions below.
class NATIVE_API CColor : public CObject {
public:
  int space = kCalibratedRGBSpace;
  double c[4] = {0, 0, 0, 1};
};


NATIVE_API CColor* CreateCalibratedColor(double r, double g, double b, double a);  // one reference for the caller
NATIVE_API CColor* CreatePatternColor();
NATIVE_API CColor* TextColor();            // shared; not to be released
NATIVE_API CColor* TextBackgroundColor();  // shared; not to be released
NATIVE_API CColor* DisabledControlTextColor();  // the grey of a disabled control's text; shared
NATIVE_API CColor* AsColor(CObject* object);
NATIVE_API int ColorSpaceOf(const CColor* color);
// The components in an RGB space; false when the colour does not convert to it.
NATIVE_API bool ColorComponents(const CColor* color, int space, double* r, double* g, double* b, double* a);

}  // namespace Native
}  // namespace Platform
