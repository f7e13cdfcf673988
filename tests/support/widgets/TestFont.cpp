#include "support/widgets/TestFont.h"

#include <cstdlib>

namespace NimbalTest {

namespace {
// fontconfig reads its configuration on first use: before any test.
[[maybe_unused]] const bool s_fontsPinned =
    setenv("FONTCONFIG_FILE", NIMBAL_TEST_FIXTURES "/graphics/fonts.conf", 1) == 0;
}  // namespace

const char* const kTestFontFamily = "DejaVu Sans";

Nimbal::Graphics::CFont TestFont(int height) {
  Nimbal::Graphics::CFontDescription description;
  description.SetFace(kTestFontFamily);
  description.SetHeight(height);
  return Nimbal::Graphics::CFont(description);
}

}  // namespace NimbalTest
