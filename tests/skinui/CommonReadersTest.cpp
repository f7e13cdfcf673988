// Readers of the attributes many GUI elements share: pen and draw styles, the
// cursor with its warnings, and the text layout with the inherited colour.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Nimbal/Core/Value.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysTooltip.h"
#include "Nimbal/GUI/Cursor.h"
#include "Nimbal/Graphics/TextDrawer.h"
#include "skinui/SkinUITestSupport.h"

namespace {

using Nimbal::Containers::IConstNamedAttributes;
using Nimbal::SkinEngine::CSkinUIElementsHandler;
using NimbalTest::Attributes;
using NimbalTest::CSkinUIFixture;

// Words are compared with their case, so "Dash" gives 0 just like an empty, unknown or missing pen
// style.
TEST(CommonReaders, PenAndDrawStylesTakeExactWordsOnly) {
  const std::pair<const char*, int> pens[] = {{"dash", 1},         {"dot", 2}, {"dash_dot", 3}, {"dash_dot_dot", 4},
                                              {"Dash", 0},         {"", 0},    {"solid", 0}};
  for (const auto& pen : pens) {
    SCOPED_TRACE(pen.first);
    EXPECT_EQ(CSkinUIElementsHandler::ReadPenStyle(Attributes({{"pen_style", pen.first}}), "pen_style"), pen.second);
  }
  EXPECT_EQ(CSkinUIElementsHandler::ReadPenStyle(Attributes({}), "pen_style"), 0);
  // The second argument here is a prefix put before "draw_style", unlike ReadPenStyle, which takes
  // the full attribute name. "x_" therefore reads "x_draw_style".
  EXPECT_EQ(CSkinUIElementsHandler::ReadDrawStyle(Attributes({{"x_draw_style", "points"}}), "x_"), 0);
  EXPECT_EQ(CSkinUIElementsHandler::ReadDrawStyle(Attributes({{"draw_style", "wireframe"}}), ""), 1);
  // The fallback for draw styles is 2, not 0: "Points" misses the exact word "points" and ends up
  // with the same value as no attribute.
  EXPECT_EQ(CSkinUIElementsHandler::ReadDrawStyle(Attributes({{"draw_style", "Points"}}), ""), 2);
  EXPECT_EQ(CSkinUIElementsHandler::ReadDrawStyle(Attributes({}), ""), 2);
}

class CommonReadersTest : public CSkinUIFixture {};

// Four probes cover a known system kind, no attribute, an unknown system kind and a file that does
// not exist. A null cursor means the default, and none of these cases makes the parse fail.
TEST_F(CommonReadersTest, CursorsNameSystemKindsOrWarnAndKeepTheDefault) {
  std::vector<std::unique_ptr<Nimbal::GUI::CCursor>> cursors;
  ASSERT_TRUE(Parse("<SKIN><PROBE cursor='system::hand'/><PROBE/><PROBE cursor='system::finger'/>"
                    "<PROBE cursor='arrow.cur'/></SKIN>",
                    [&] {
                      OnStart("PROBE", [&](const IConstNamedAttributes& attributes) {
                        // The vector takes ownership of each returned cursor and keeps the nulls
                        // too, so the index matches the position of the PROBE in the skin.
                        cursors.emplace_back(handler.ReadCursor(attributes));
                        return true;
                      });
                    }));
  ASSERT_EQ(cursors.size(), 4u);
  std::unique_ptr<Nimbal::GUI::CCursor> expected(Nimbal::GUI::CCursor::CreateSystemCursor(Nimbal::GUI::kCursorHand));
  // Compares only whether both are null, so the test also holds where the platform yields no
  // system cursor.
  EXPECT_EQ(cursors[0] != nullptr, expected != nullptr);
  for (size_t i = 1; i < cursors.size(); ++i) EXPECT_EQ(cursors[i], nullptr);
  // Three cursors are null but only two warnings are expected, because a missing attribute is
  // silent. The file name is reported with its path in the skin folder.
  EXPECT_EQ(Messages(1), (std::vector<std::string>{
                             "'finger': unknown system cursor. Using default cursor instead.",
                             "'" + folder.Join("arrow.cur") + "': could not load cursor. Using default cursor instead."}));
}

TEST_F(CommonReadersTest, TextDrawersTakeTheInheritedColourAndTheirOwnLayout) {
  Nimbal::Core::TValue<const char*> text("");
  Nimbal::Graphics::CTextDrawer plain(text), laidOut(text);
  ASSERT_TRUE(Parse("<SKIN><ROW text_color='#102030' font_size='150%'><PROBE/>"
                    "<PROBE multiline='true' word_break='true' text_v_align='bottom' text_h_align='left'/></ROW></SKIN>",
                    [&] {
                      OnStart("PROBE", [&](const IConstNamedAttributes& attributes) {
                        // Transparency serves as the mark of a drawer already read: plain starts
                        // out opaque and its read makes it transparent, so the first PROBE fills
                        // plain and the second laidOut. Should new drawers start transparent, both
                        // would go to laidOut.
                        const bool first = !plain.IsTransparent();
                        return handler.ReadTextDrawerAttributes(first ? plain : laidOut, attributes);
                      });
                    }));
  for (Nimbal::Graphics::CTextDrawer* drawer : {&plain, &laidOut}) {
    EXPECT_TRUE(drawer->IsTransparent());
    EXPECT_EQ(drawer->GetTextColor(), Nimbal::Graphics::CRGBColor(0x10, 0x20, 0x30));
    // ROW's size is relative to the font in the handler's state, read here after ROW has ended.
    // The multiplication comes first, so integer division drops only the final fraction: a height
    // of 13 gives 1950 / 100 = 19.
    EXPECT_EQ(drawer->GetFont().GetHeight(), handler.GetState().font.GetHeight() * 150 / 100);
  }
  // Without layout attributes the flags are 1 and both alignments are centred. The second probe's
  // flags are 2, not 3, so its attributes replace the default flag instead of adding to it.
  EXPECT_EQ(plain.GetTextFormat().flags, 1u);
  EXPECT_EQ(plain.GetTextFormat().vAlign, Nimbal::Core::Align::kVAlignCenter);
  EXPECT_EQ(plain.GetTextFormat().hAlign, Nimbal::Core::Align::kHAlignCenter);
  EXPECT_EQ(laidOut.GetTextFormat().flags, 2u);
  EXPECT_EQ(laidOut.GetTextFormat().vAlign, Nimbal::Core::Align::kVAlignBottom);
  EXPECT_EQ(laidOut.GetTextFormat().hAlign, Nimbal::Core::Align::kHAlignLeft);
}

// Covers a tooltip bound to a model string, one with fixed text and one with a bad value format.
// The last still creates its widget, hence three in all.
TEST_F(CommonReadersTest, AStringTooltipShowsTheStringOverItsTextAttribute) {
  ASSERT_TRUE(Parse("<SKIN><MODEL><STRING id='s' default='from the model'/></MODEL>"
                    "<TOOLTIP string_id='s' text='ignored' tip_style='balloon'/><TOOLTIP text='fixed'/>"
                    "<PARAM_TOOLTIP value_format='x'/></SKIN>"));
  ASSERT_EQ(data.GetCreatedWidgetCount(), 3);
  auto* tooltip = dynamic_cast<Nimbal::DataModel::GUIWidgets::CGUISysStringTooltip*>(data.GetCreatedWidget(0));
  ASSERT_NE(tooltip, nullptr);
  // The string's default is shown although a text attribute is present, so string_id takes
  // precedence.
  EXPECT_STREQ(tooltip->GetStringViewer().GetValue(), "from the model");
  EXPECT_NE(dynamic_cast<Nimbal::GUI::Widgets::CTooltip*>(data.GetCreatedWidget(1)), nullptr);
  // An unreadable value format warns and keeps the default.
  EXPECT_EQ(Messages(1), std::vector<std::string>{"PARAM_TOOLTIP, 'x' : Invalid value format. Using default."});

  // Both the log and the skin data are reset, so the second parse starts without the first one's
  // warning and model.
  log.Clear();
  data.TearDown();
  // An unknown string_id fails the parse with a type 0 message, whereas the bad value format above
  // only logged a type 1 message and let the parse succeed.
  EXPECT_FALSE(Parse("<SKIN><TOOLTIP string_id='ghost'/></SKIN>"));
  EXPECT_EQ(Messages(0), std::vector<std::string>{"ghost: Unknown identifier (object does not exist)."});
}

}  // namespace
