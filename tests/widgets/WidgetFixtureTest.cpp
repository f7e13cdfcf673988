#include <gtest/gtest.h>

#include "Nimbal/GUI/LightWidgets/GraphicsLightWidget.h"
#include "Nimbal/Graphics/MultiFilmStripDrawer.h"
#include "support/widgets/TestImages.h"
#include "support/widgets/WidgetHost.h"

using Nimbal::Core::C2DPoint;
using namespace NimbalTest;

namespace {

// The fixture's contract for widget tests: a generated strip drawn through the
// graphics code shows each frame's own colour at the host's pixel probe.
TEST(WidgetFixture, AFilmStripFrameDrawnInTheHostReadsBackAsItsColour) {
  STestImage strip = FilmStrip(11, C2DPoint(20, 10), true);
  auto* drawer = new Nimbal::Graphics::CMultiFilmStripDrawer();
  drawer->GetCatalog().SetCount(1);
  drawer->GetCatalog().SetAlphaImage(0, strip.Image(), nullptr, 255);
  drawer->SetFrameCount(11);
  drawer->UpdateSize();
  Nimbal::GUI::LightWidgets::CGraphicsLightWidget widget(drawer, true);
  CWidgetHost host(C2DPoint(100, 60), 0x000000);
  host.Add(widget, C2DPoint(30, 20));
  EXPECT_EQ(widget.GetSize(), C2DPoint(20, 10));
  for (const int frame : {0, 6, 10}) {
    SCOPED_TRACE(frame);
    drawer->SetFrameIndex(frame);
    EXPECT_EQ(host.PixelAt(35, 25), FrameColor(frame));
  }
  EXPECT_EQ(host.PixelAt(29, 25), 0x000000u);  // the background beside it
  EXPECT_EQ(host.InkIn(0, 0, 100, 60), 20 * 10);
  host.Remove(widget);
}

}  // namespace
