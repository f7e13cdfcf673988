// A skin window reads the default font (fontconfig's set-up) only for a skin:
// the editor every plug-in instance makes costs none of it until it opens.

#include <gtest/gtest.h>

#include "Nimbal/Graphics/Font.h"
#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"

namespace {

TEST(SkinWindowFont, AWindowMadeAndFreedWithoutASkinReadsNoFont) {
  Nimbal::Graphics::CFontManager& fonts = Nimbal::Graphics::CFontManager::GetInstance();
  if (fonts.GetEntryCount() != 0) GTEST_SKIP() << "an earlier test of this process made fonts";
  for (int i = 0; i < 2; ++i) {
    Nimbal::SkinEngine::CGUISkinWindow window;
  }
  EXPECT_EQ(fonts.GetEntryCount(), 0);  // the default font would be the first entry
}

}  // namespace
