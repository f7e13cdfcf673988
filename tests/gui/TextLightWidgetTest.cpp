/*
 * Checks how a text drawer sizes itself from its text value, when it asks for a redraw, and how
 * the light widget built on it paints and resizes. A write to the text value reaches the drawer,
 * whose size and redraw events then move on to the widget and the window adapter. Text and widgets
 * are locals here, so listeners and tree children are taken off before they go out of scope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Nimbal/DataModel/CaptureText.h"
#include "Nimbal/GUI/LightWidgets/TextLightWidget.h"
#include "Nimbal/Graphics/Font.h"
#include "Nimbal/Graphics/TextDrawer.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"
#include "gui/LightWidgetFixture.h"

using namespace Nimbal::GUI;
using namespace NimbalTest;
using Nimbal::Graphics::CRGBColor;
using Nimbal::Graphics::CTextDrawer;
using Nimbal::Graphics::CTextFormat;
namespace Native = Platform::Native;

namespace {

// Measures on one line with the default font, so the expected sizes below follow the font in use
// instead of being fixed pixel numbers.
C2DPoint Measured(const char* text) {
  return Nimbal::Graphics::GetTextSize(
      text, CTextFormat(CTextFormat::kSingleLine, Nimbal::Core::Align::kVAlignCenter, Nimbal::Core::Align::kHAlignCenter),
      0, &Nimbal::Graphics::GetDefaultFont(), nullptr);
}

TEST(TextDrawerTest, SizeFollowsTheTextOnEachAutoSizedAxisWithoutWrapping) {
  const C2DPoint hello = Measured("Hello");
  ASSERT_GT(hello.x, 0);
  ASSERT_GT(hello.y, 0);
  const struct {
    bool autoWidth, autoHeight;
    C2DPoint expected;
  } cases[] = {
      {true, true, hello},
      {false, true, C2DPoint(7, hello.y)},
      {true, false, C2DPoint(hello.x, 3)},
      {false, false, C2DPoint(7, 3)},
  };
  // Both axes are fixed before SetSize so that 7 x 3 is stored as given; the axes under test are
  // then freed and the text written. With {false, true} the width stays 7 and the height becomes
  // hello.y.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.autoWidth) + std::to_string(c.autoHeight));
    Nimbal::DataModel::CCaptureText text("");
    CTextDrawer drawer(text);
    EXPECT_EQ(drawer.GetSize(), Measured(""));  // an empty line has the surface's empty-line size
    drawer.SetAutoSize(false, false);
    drawer.SetSize(C2DPoint(7, 3));
    drawer.SetAutoSize(c.autoWidth, c.autoHeight);
    text.SetValue("Hello");
    EXPECT_EQ(drawer.GetSize(), c.expected);
  }

  // A text far wider than a fixed width stays one line high.
  Nimbal::DataModel::CCaptureText text("short");
  CTextDrawer drawer(text);
  drawer.SetAutoSize(false, true);
  // The height passed is the current one, because that axis is automatic; the call just pins the
  // width to 10.
  drawer.SetSize(C2DPoint(10, drawer.GetSize().y));
  text.SetValue("a much longer text that would need several lines at ten pixels");
  EXPECT_EQ(drawer.GetSize(), C2DPoint(10, hello.y));

  // Without the single-line bit the text is laid out in lines: two lines are twice as high.
  drawer.SetAutoSizeBoth(true);
  text.SetValue("Hello\nHello");
  // The text already holds its line break, so the sizes below must come from the format change
  // without another write.
  drawer.SetTextFormat(CTextFormat(0, Nimbal::Core::Align::kVAlignTop, Nimbal::Core::Align::kHAlignLeft));
  EXPECT_EQ(drawer.GetSize().x, hello.x);
  // One pixel of slack: with a line height of 15, a two-line height of 29 still passes.
  EXPECT_GE(drawer.GetSize().y, 2 * hello.y - 1);
}

TEST(TextDrawerTest, RedrawsOnlyOnRealChangesExceptForTheFormat) {
  Nimbal::DataModel::CCaptureText text("abc");
  CTextDrawer drawer(text);
  CRectRecorder redraws;
  drawer.GetRedrawEvent().Connect(redraws);
  drawer.SetTextColor(CRGBColor(0, 0, 0));        // the current colour
  drawer.SetBackgroundColor(CRGBColor(0, 0, 0));  // likewise
  drawer.SetTransparent(false);
  EXPECT_EQ(redraws.rects.size(), 0u);
  drawer.SetTextColor(CRGBColor(1, 0, 0));
  drawer.SetTextFormat(drawer.GetTextFormat());  // the same record still redraws
  drawer.SetTransparent(true);
  text.SetValue("abc");  // the text value notifies every write
  // The four are the new colour, the format, the transparency and the text write.
  EXPECT_EQ(redraws.rects.size(), 4u);
  EXPECT_EQ(Text(redraws.rects[0]), Text(C2DRectangle(C2DPoint(0, 0), drawer.GetSize())));
  EXPECT_TRUE(drawer.HasAlpha());
  // The drawer claims even points outside its own rectangle.
  EXPECT_TRUE(drawer.HitTest(C2DPoint(-5, 1000)));
  // The recorder is declared after the drawer and dies first, so it is disconnected while both
  // exist.
  drawer.GetRedrawEvent().Disconnect(&redraws);
}

TEST(TextDrawerTest, TextValueMayChangeAfterItsDrawerIsGone) {
  Nimbal::DataModel::CCaptureText text("before");
  { CTextDrawer drawer(text); }
  text.SetValue("after");  // no listener of the destroyed drawer is left behind
  EXPECT_STREQ(text.GetValue(), "after");
}

using TextLightWidgetTest = LightTreeWindowTest;

TEST_F(TextLightWidgetTest, OpaqueWidgetPaintsTheTextBackgroundAndTransparentOneOnlyTheText) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    LightWidgets::CTextLightWidget widget(transparent);
    // With automatic sizing left on, writing the text would replace the 80 x 30 set next.
    widget.GetDrawer().SetAutoSizeBoth(false);
    widget.SetSize(C2DPoint(80, 30));
    widget.SetPosition(C2DPoint(10, 10));
    widget.GetText().SetValue("WWW");
    root.AddChild(widget, false);
    EXPECT_EQ(widget.IsTransparent(), transparent);
    Native::Display(window);
    const uint32_t background = transparent ? 0x000000 : 0xFFFFFF;  // the system's text background
    EXPECT_EQ(PixelAt(window, 12, 12), background);
    if (!transparent) {  // black text on it
      int textPixels = 0;
      // Scans the widget's whole area, columns 10 to 89 and rows 10 to 39, since glyph positions
      // depend on the font.
      for (int y = 10; y < 40; ++y)
        for (int x = 10; x < 90; ++x) textPixels += PixelAt(window, x, y) != background;
      EXPECT_GT(textPixels, 0);
    }
    // The root must let go of the widget before this loop pass destroys it.
    root.RemoveAll();
  }
}

TEST_F(TextLightWidgetTest, ChangingTheTextRedrawsAndResizesTheWidget) {
  LightWidgets::CTextLightWidget widget(false);
  widget.SetPosition(C2DPoint(10, 10));
  root.AddChild(widget, false);
  // Drops what adding the child invalidated, so the list holds just the effects of the text
  // change.
  adapter->invalidated.clear();
  widget.GetText().SetValue("Hello");
  const C2DPoint hello = Measured("Hello");
  EXPECT_EQ(widget.GetSize(), hello);
  // The drawer's size change refreshes the widget's new area.
  ASSERT_FALSE(adapter->invalidated.empty());
  EXPECT_EQ(Text(adapter->invalidated.back()), Text(C2DRectangle(C2DPoint(10, 10), hello)));
  root.RemoveAll();
}

}  // namespace
