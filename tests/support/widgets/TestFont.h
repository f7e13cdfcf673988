#pragma once
// The one font of the widget tests: DejaVu Sans, read from the system's copy
// that Debian's fonts-dejavu-core installs (/usr/share/fonts/truetype/dejavu).
// Linking this support library pins fontconfig to that folder before any test
// runs, so text metrics are the same on every machine.

#include "Nimbal/Graphics/Font.h"

namespace NimbalTest {

extern const char* const kTestFontFamily;  // "DejaVu Sans"
// DejaVu Sans of the given pixel height.
Nimbal::Graphics::CFont TestFont(int height = 12);

}  // namespace NimbalTest
