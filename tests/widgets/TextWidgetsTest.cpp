/*
 * Covers text that sizes itself: a widget showing a bound string, a widget showing a formatted
 * parameter value, and the sizing helper for text drawers. Content is checked by drawing a widget
 * onto a recording surface and reading the last text, while a host window supplies painted pixels
 * and mouse clicks. The tests change the source string or parameter and expect text and size to
 * follow without any explicit refresh.
 */
#include <gtest/gtest.h>

#include "Nimbal/DataModel/GUIWidgets/GUIParamTextWidget.h"
#include "Nimbal/DataModel/GUIWidgets/GUIStringViewer.h"
#include "Nimbal/DataModel/GUIWidgets/TextSizing.h"
#include "Nimbal/DataModel/Objects/CaptureString.h"
#include "gui/LightWidgetFixture.h"
#include "support/RecordingSurface.h"
#include "support/widgets/RecordingParam.h"
#include "support/widgets/TestFont.h"
#include "support/widgets/WidgetHost.h"

using namespace Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using Nimbal::DataModel::Objects::CCaptureString;
using Nimbal::Graphics::CRGBColor;
using Nimbal::Graphics::CTextFormat;
using NimbalTest::CRecordingParam;
using NimbalTest::CRecordingSurface;
using NimbalTest::CWidgetHost;

namespace {

// Draws into a fresh surface on each call, so the result reflects the widget's present state and
// needs no host.
std::string Drawn(Nimbal::GUI::ILightWidget& widget) {
  CRecordingSurface surface;
  widget.GetGraphics().Draw(surface, nullptr);
  return surface.LastText();
}

TEST(StringViewerWidget, ShowsItsStringAndFollowsChangesAndRebinding) {
  CCaptureString placeholder, name;
  placeholder.SetValue("?");
  name.SetValue("Low");
  CGUIStringViewer text(placeholder, true);
  CWidgetHost host(C2DPoint(200, 100));
  text.GetTextDrawer().SetFont(NimbalTest::TestFont(16));
  text.GetTextDrawer().SetTextColor(CRGBColor(255, 255, 255));
  host.Add(text, C2DPoint(10, 10));
  EXPECT_EQ(Drawn(text), "?");

  text.GetStringViewer().Connect(name);  // the skin's binding
  EXPECT_EQ(Drawn(text), "Low");
  // Kept as the right edge of the short text; the longer text must later paint beyond it.
  const int narrow = text.GetSize().x;
  EXPECT_GT(host.InkIn(10, 10, narrow, text.GetSize().y), 0);

  name.SetValue("Low Mid Band");  // redrawn and re-measured at once
  EXPECT_EQ(Drawn(text), "Low Mid Band");
  EXPECT_GT(text.GetSize().x, narrow);
  // Looks only at the strip right of the old width, so leftover ink from "Low" cannot satisfy it.
  EXPECT_GT(host.InkIn(10 + narrow, 10, text.GetSize().x - narrow, text.GetSize().y), 0);
}

TEST(ParamTextWidget, FormatsByTypeAndLetsClicksThroughToTheWidgetBelow) {
  CRecordingParam gain(2, -24, 24, 2.5f, "Gain", "dB");
  CRecordingParam bands(1, 1, 7, 4, "Bands", "");
  CGUIParamTextWidget gainText(gain);
  CGUIParamTextWidget bandsText(bands);
  EXPECT_EQ(Drawn(gainText), "2.50 dB");  // the record's own formatter gives the number
  // The separator before the unit stays even when the unit is empty, hence the trailing space.
  EXPECT_EQ(Drawn(bandsText), "4 ");
  gain.SetValue(-3.25f);
  EXPECT_EQ(Drawn(gainText), "-3.25 dB");
  // The skin's value-format attributes configure the viewer's formatter.
  gainText.GetTextViewer().GetFormatter().SetFormat("%.3f");
  gainText.GetTextViewer().GetFormatter().SetTemplate("{value} {unit}");
  EXPECT_EQ(Drawn(gainText), "-3.250 dB");

  CWidgetHost host;
  NimbalTest::CBoxLog log;
  NimbalTest::CBox below("below", C2DRectangle(0, 0, 100, 50), &log);
  host.Add(below, C2DPoint(0, 0));
  host.Add(gainText, C2DPoint(5, 5));
  // The point lies in both widgets, 3 pixels into the text, which is on top; the log shows the box
  // underneath getting the whole click.
  host.Click(C2DPoint(8, 8));
  EXPECT_EQ(log.Text(), "below:LD@8,8 below:Gained below:LU@8,8 below:LC@8,8");
  // The single set comes from the SetValue call above.
  EXPECT_EQ(gain.Log(), "set(-3.25) changed");  // the click wrote nothing
}

TEST(TextSizing, WithoutAWidthNeverBreaksWordsAndFollowsTheTextOnTheFreeAxes) {
  CCaptureString words;
  words.SetValue("one two three four");
  Nimbal::Graphics::CTextDrawer drawer(words);
  drawer.SetFont(NimbalTest::TestFont(12));
  CTextFormat format(CTextFormat::kWordBreak, Nimbal::Core::Align::kVAlignTop, Nimbal::Core::Align::kHAlignLeft);
  drawer.SetTextFormat(format);
  // A negative width or height leaves that axis free. The call returns the measured size and also
  // changes the drawer: its size, its auto-size flags and, with a free width, its word-break flag.
  const C2DPoint oneLine = SizeTextDrawer(drawer, -1, -1);
  EXPECT_EQ(drawer.GetTextFormat().flags & CTextFormat::kWordBreak, 0u);
  EXPECT_TRUE(drawer.GetAutoWidth() && drawer.GetAutoHeight());
  EXPECT_EQ(drawer.GetSize(), oneLine);
  words.SetValue("one two three four five");  // the width follows the text
  EXPECT_GT(drawer.GetSize().x, oneLine.x);

  // A given width: measured within it, the height follows the wrapped text.
  drawer.SetTextFormat(format);
  // The first call cleared the word-break flag, so the format had to be set again; otherwise the
  // text could not wrap at 80.
  const C2DPoint wrapped = SizeTextDrawer(drawer, 80, -1);
  EXPECT_EQ(wrapped.x, 80);
  EXPECT_GT(wrapped.y, oneLine.y);
  EXPECT_FALSE(drawer.GetAutoWidth());
  EXPECT_TRUE(drawer.GetAutoHeight());
  EXPECT_EQ(drawer.GetSize(), wrapped);

  // Both given: nothing follows the text.
  EXPECT_EQ(SizeTextDrawer(drawer, 30, 12), C2DPoint(30, 12));
  // A far shorter text must leave the fixed 30 by 12 size alone.
  words.SetValue("x");
  EXPECT_EQ(drawer.GetSize(), C2DPoint(30, 12));
}

}  // namespace
