// The text, image and action elements: the widget each makes and how it is
// placed, text sizing, the edit boxes' colours and size, the text control's
// state colours and drag settings, bindings by identifier, and drawing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Nimbal/Core/Capture.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageActionButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUIImageGroupBox.h"
#include "Nimbal/DataModel/GUIWidgets/GUIInvisibleActionButton.h"
#include "Nimbal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Nimbal/DataModel/GUIWidgets/GUIParamTextWidget.h"
#include "Nimbal/DataModel/GUIWidgets/GUIStringEditableViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUIStringViewer.h"
#include "Nimbal/DataModel/GUIWidgets/GUISysTextEditBox.h"
#include "Nimbal/DataModel/GUIWidgets/PushableWidgetState.h"
#include "Nimbal/DataModel/GUIWidgets/TextControlGraphics.h"
#include "Nimbal/DataModel/Objects/Action.h"
#include "Nimbal/GUI/CustomWidget.h"
#include "Nimbal/GUI/LightWidgets/BitmapLightWidget.h"
#include "Nimbal/GUI/WidgetAdapter.h"
#include "Nimbal/GUI/LightWidgets/TextLightWidget.h"
#include "Nimbal/Graphics/ImageGraphics.h"
#include "Nimbal/Graphics/TextDrawer.h"
#include "Nimbal/SkinEngine/UI/GUISkinWindow.h"
#include "Platform/Native/Window.h"
#include "skinui/ElementTestSupport.h"
#include "support/PixelProbe.h"

namespace {

namespace W = Nimbal::DataModel::GUIWidgets;
using Nimbal::Core::C2DPoint;
using Nimbal::Graphics::CRGBColor;
using Nimbal::Graphics::CTextFormat;
using NimbalTest::CElementFixture;

// Tests only the word-break bit of the drawer's format flags, so other flags set beside it do not
// change the answer.
bool Wraps(Nimbal::Graphics::CTextDrawer& drawer) {
  return (drawer.GetTextFormat().flags & CTextFormat::kWordBreak) != 0;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class TextElementsTest : public CElementFixture {};

// Every instantiation has the same signature, so a table row can hold its address and one loop can
// check a different widget class per row. The answer is false when the fixture's Widget returns
// null for T.
template <class T>
bool Is(CElementFixture& f) {
  return f.Widget<T>() != nullptr;
}

// The widget, its mouse sensitivity and its layout cell: fitted sides and the
// declared size (0 x 0 when none was declared).
TEST_F(TextElementsTest, EachElementMakesItsWidgetAndPlacesIt) {
  // One row per element and attribute set. The loop reads isWidget and the cell expectations for
  // each row, but mouse only where the probe recorded a light widget.
  struct SCase {
    const char* element;
    const char* attributes;
    bool (*isWidget)(CElementFixture&);
    bool mouse;
    bool fitWidth, fitHeight;
    // An x of -1 is a marker, not an expected size: y is then ignored and the light widget's own
    // size is expected. A row may use it only if its element makes a light widget, because the
    // loop reads that pointer without a test.
    C2DPoint declared;
    // Defaults to true so that only the row whose link fails has to spell it out.
    bool links = true;
  };
  // The 12 x 8 in the image rows is the size of the file the loop writes, and a given width
  // replaces only its own side: width='30' expects 30 x 8. The edit boxes do the same from a
  // default of 100 x 20, so width='50' expects 50 x 20. An image that cannot be found gives 0 x 0.
  const SCase cases[] = {
      // An empty string_id still makes a string viewer, whose link then fails.
      {"TEXT", "string_id=''", &Is<W::CGUIStringViewer>, false, false, false, C2DPoint(-1, -1), false},
      {"TEXT", "value='Hi'", &Is<Nimbal::GUI::LightWidgets::CTextLightWidget>, false, false, false,
       C2DPoint(-1, -1)},
      {"TEXT_FIELD", "", &Is<W::CGUIStringEditableViewer>, true, false, false, C2DPoint(-1, -1)},
      {"PARAM_TEXT", "", &Is<W::CGUIParamTextWidget>, false, false, false, C2DPoint(-1, -1)},
      {"PARAM_TEXT", "width='80' height='15'", &Is<W::CGUIParamTextWidget>, false, false, false,
       C2DPoint(80, 15)},
      {"PARAM_TEXT_CONTROL", "", &Is<W::CGUIParamTextControl>, true, false, false, C2DPoint(-1, -1)},
      {"TEXT_EDIT_BOX", "", &Is<W::CGUISysStringEditBox>, false, false, false, C2DPoint(100, 20)},
      {"PARAM_TEXT_EDIT_BOX", "width='50'", &Is<W::CGUISysParamTextEditBox>, false, false, false,
       C2DPoint(50, 20)},
      {"IMAGE", "image='pic.png'", &Is<Nimbal::GUI::LightWidgets::CBitmapLightWidget>, false, false, false,
       C2DPoint(12, 8)},
      // A tiled image leaves the sides it was not given to the layout (its
      // cell starts from the image's size).
      {"IMAGE", "image='pic.png' repeat='true'", &Is<Nimbal::GUI::LightWidgets::CBitmapLightWidget>, false,
       true, true, C2DPoint(12, 8)},
      {"IMAGE", "image='pic.png' repeat='true' width='30'",
       &Is<Nimbal::GUI::LightWidgets::CBitmapLightWidget>, false, false, true, C2DPoint(30, 8)},
      {"IMAGE", "image='missing.png'", &Is<Nimbal::GUI::LightWidgets::CBitmapLightWidget>, false, false,
       false, C2DPoint(0, 0)},
      {"IMAGE_GROUP_BOX", "", &Is<W::CGUIImageGroupBox>, false, true, true, C2DPoint(0, 0)},
      {"IMAGE_GROUP_BOX", "width='-5' height='30'", &Is<W::CGUIImageGroupBox>, false, false, false, C2DPoint(0, 30)},
      {"IMAGE_ACTION_BUTTON", "image='pic.png'", &Is<W::CGUIImageActionButton>, true, false, false,
       C2DPoint(12, 8)},
      {"INVISIBLE_ACTION_BUTTON", "", &Is<W::CGUIInvisibleActionButton>, true, true, true, C2DPoint(0, 0)},
      // Only -1 leaves a side open: other negative sizes are 0.
      {"INVISIBLE_ACTION_BUTTON", "width='-5' height='7'", &Is<W::CGUIInvisibleActionButton>, true, false,
       false, C2DPoint(0, 7)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.element) + " " + c.attributes);
    // Empties the list so that the row's probe is the only one, at index 0. Without this the size
    // check below would fail from the second row on.
    probes.clear();
    WriteImage("pic.png", 12, 8);
    // Not an ASSERT, because a failed link still leaves a widget and a cell to check, as the empty
    // string_id row shows.
    EXPECT_EQ(ParseElement(c.element, c.attributes), c.links);
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_TRUE(c.isWidget(*this));
    // The mouse expectation is checked only for light widgets; in other rows the column has no
    // effect.
    if (probes[0].light) {
      EXPECT_EQ(probes[0].light->AcceptsMouse(), c.mouse);
    }
    // Stops the test here if there is no cell, since the checks that follow go through this
    // pointer.
    ASSERT_NE(probes[0].cell, nullptr);
    EXPECT_EQ(probes[0].cell->FitsWidth(), c.fitWidth);
    EXPECT_EQ(probes[0].cell->FitsHeight(), c.fitHeight);
    // -1: what the cell takes from its widget when nothing was declared, or
    // what a text declared from its measure.
    const C2DPoint declared = c.declared.x == -1 ? probes[0].light->GetSize() : c.declared;
    EXPECT_EQ(probes[0].cell->GetDeclaredSize(), declared);
    // Comes after the last read through the probe and resets the data before the next row is
    // parsed.
    data.TearDown();
  }
}

TEST_F(TextElementsTest, ATextWithoutWidthNeverWrapsAndFollowsItsText) {
  // The first two texts differ only in width, so any difference between them comes from that
  // attribute. The third has no value at all. Probes are numbered in document order, which gives
  // the indices 0, 1 and 2 below.
  ASSERT_TRUE(ParseSkin("<TEXT value='two words' word_break='true' multiline='true'><PROBE/></TEXT>"
                        "<TEXT value='two words' word_break='true' multiline='true' width='40'><PROBE/></TEXT>"
                        "<TEXT><PROBE/></TEXT>"));
  auto* open = Widget<Nimbal::GUI::LightWidgets::CTextLightWidget>(0);
  auto* fixed = Widget<Nimbal::GUI::LightWidgets::CTextLightWidget>(1);
  auto* empty = Widget<Nimbal::GUI::LightWidgets::CTextLightWidget>(2);
  ASSERT_TRUE(open && fixed && empty);
  EXPECT_FALSE(Wraps(open->GetDrawer()));
  EXPECT_TRUE(Wraps(fixed->GetDrawer()));
  EXPECT_EQ(fixed->GetSize().x, 40);
  EXPECT_STREQ(empty->GetText().GetValue(), "");
  // The open one follows a longer text; the fixed one keeps its width.
  const int before = open->GetSize().x;
  // A width above zero shows that the text was measured at parse time; otherwise the growth check
  // below could pass just because the first measure happened later.
  EXPECT_GT(before, 0);
  // The size is read straight after the value changes, with no layout call in between, so the
  // widget must resize itself.
  open->GetText().SetValue("two words and more");
  EXPECT_GT(open->GetSize().x, before);
  fixed->GetText().SetValue("two words and more");
  EXPECT_EQ(fixed->GetSize().x, 40);
}

TEST_F(TextElementsTest, WidgetsBindTheObjectsTheirIdentifiersName) {
  auto* first = new Nimbal::DataModel::Objects::CAction();
  auto* second = new Nimbal::DataModel::Objects::CAction();
  // Both actions must be in the model before the skin is parsed, because the buttons look them up
  // by these names while linking. The raw pointers are kept for the identity checks at the end.
  ASSERT_TRUE(data.GetModel().AddAction("first", first, true));
  ASSERT_TRUE(data.GetModel().AddAction("second", second, true));
  // The last identifier names nothing: the link fails on it alone.
  EXPECT_FALSE(ParseSkin(
      "<MODEL><PARAM id='gain' min='0' max='10' default='2.5'/><STRING id='title' default='hello'/></MODEL>"
      "<TEXT string_id='title'><PROBE/></TEXT>"
      "<TEXT_FIELD string_id='title'><PROBE/></TEXT_FIELD>"
      "<PARAM_TEXT param_id='gain' value_format='.3' content='{value}'><PROBE/></PARAM_TEXT>"
      "<PARAM_TEXT_CONTROL param_id='gain'><PROBE/></PARAM_TEXT_CONTROL>"
      "<TEXT_EDIT_BOX string_id='title'><PROBE/></TEXT_EDIT_BOX>"
      "<PARAM_TEXT_EDIT_BOX param_id='gain'><PROBE/></PARAM_TEXT_EDIT_BOX>"
      "<INVISIBLE_ACTION_BUTTON action='first' action_id='second'><PROBE/></INVISIBLE_ACTION_BUTTON>"
      "<IMAGE_ACTION_BUTTON action_id='second'><PROBE/></IMAGE_ACTION_BUTTON>"
      "<PARAM_TEXT param_id='nothing'><PROBE/></PARAM_TEXT>"));
  // Exactly one error means that the eight elements before the last one linked without any.
  EXPECT_EQ(Messages(Nimbal::Core::IMessageLog::kError).size(), 1u);
  auto* gain = Find<Nimbal::DataModel::Objects::ICaptureParam>("gain");
  ASSERT_NE(gain, nullptr);
  // Nine probes for nine elements: the one whose link failed still made its widget. The indices
  // below follow the order in the skin.
  ASSERT_EQ(probes.size(), 9u);
  EXPECT_STREQ(Widget<W::CGUIStringViewer>(0)->GetStringViewer().GetValue(), "hello");
  EXPECT_STREQ(Widget<W::CGUIStringEditableViewer>(1)->GetStringControl().GetValue(), "hello");
  // The default of 2.5 passes through value_format '.3', which gives three decimals, and then
  // replaces {value} in the content: "2.500".
  EXPECT_STREQ(Widget<W::CGUIParamTextWidget>(2)->GetTextViewer().GetValue(), "2.500");
  auto* control = Widget<W::CGUIParamTextControl>(3);
  // The control reaches its parameter in two places, one for editing and one for the text it
  // shows. Both are checked, since a link that set only one would show one parameter and change
  // another.
  EXPECT_EQ(control->GetParamControl().GetParam(), gain);
  EXPECT_EQ(control->GetTextViewer().GetViewedParam(), gain);
  EXPECT_STREQ(Widget<W::CGUISysStringEditBox>(4)->GetStringControl().GetValue(), "hello");
  EXPECT_EQ(Widget<W::CGUISysParamTextEditBox>(5)->GetTextControl().GetParam(), gain);
  // action wins over action_id.
  EXPECT_EQ(Widget<W::CGUIInvisibleActionButton>(6)->GetActionPointer().Get(), first);
  EXPECT_EQ(Widget<W::CGUIImageActionButton>(7)->GetActionPointer().Get(), second);
  // An unknown identifier fails the link and leaves the placeholder.
  EXPECT_EQ(Widget<W::CGUIParamTextWidget>(8)->GetTextViewer().GetViewedParam(), &data.GetModel().GetNotFoundParam());
}

TEST_F(TextElementsTest, EditingWidgetsReportTheirGesturesToTheSkin) {
  ASSERT_TRUE(ParseSkin("<MODEL><PARAM id='gain' max='1'/><STRING id='title'/></MODEL>"
                        "<TEXT_FIELD string_id='title'><PROBE/></TEXT_FIELD>"
                        "<TEXT_EDIT_BOX string_id='title'><PROBE/></TEXT_EDIT_BOX>"
                        "<PARAM_TEXT_EDIT_BOX param_id='gain'><PROBE/></PARAM_TEXT_EDIT_BOX>"
                        "<PARAM_TEXT_CONTROL param_id='gain'><PROBE/></PARAM_TEXT_CONTROL>"));
  // The four controls are reached through different widget classes, so each is wrapped in a
  // function taking true to begin and false to end. The widget is looked up by its probe index
  // when the function runs.
  const std::function<void(bool)> gestures[] = {
      [this](bool begin) {
        auto& c = Widget<W::CGUIStringEditableViewer>(0)->GetStringControl();
        begin ? c.BeginCapture() : c.EndCapture();
      },
      [this](bool begin) {
        auto& c = Widget<W::CGUISysStringEditBox>(1)->GetStringControl();
        begin ? c.BeginCapture() : c.EndCapture();
      },
      [this](bool begin) {
        auto& c = Widget<W::CGUISysParamTextEditBox>(2)->GetTextControl();
        begin ? c.BeginCapture() : c.EndCapture();
      },
      [this](bool begin) {
        auto& c = Widget<W::CGUIParamTextControl>(3)->GetParamControl();
        begin ? c.BeginCapture() : c.EndCapture();
      },
  };
  // All four gestures share the one captured flag in the data. Each is ended and seen to clear the
  // flag before the next begins, so a control that reports nothing cannot pass on the flag left by
  // another.
  for (const auto& gesture : gestures) {
    gesture(true);
    EXPECT_TRUE(data.IsCaptured());
    gesture(false);
    EXPECT_FALSE(data.IsCaptured());
  }
}

TEST_F(TextElementsTest, EditBoxColoursFollowTheirChain) {
  const CRGBColor red(255, 0, 0), blue(0, 0, 255);
  struct SCase {
    const char* attributes;
    // When this is true the two colours after it are not read, which is why those rows leave them
    // empty.
    bool defaults;  // background colours left as the box had them
    CRGBColor background, editing;
    bool bordered, changeOnType;
  };
  // The editing background falls back to the plain one: with only background_color red, both are
  // red, and a blue background_edit_color changes the second alone. The last row shows that 'no'
  // and 'yes' are not taken as booleans: the box stays bordered and changeOnType stays false, as
  // with no attributes.
  const SCase cases[] = {
      {"", true, {}, {}, true, false},
      {"background_color='#FF0000'", false, red, red, true, false},
      {"background_color='#FF0000' background_edit_color='#0000FF'", false, red, blue, true, false},
      {"show_edges='false' change_on_type='true'", true, {}, {}, false, true},
      {"show_edges='no' change_on_type='yes'", true, {}, {}, true, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.attributes);
    probes.clear();
    // Every row also sets the text colour to green, so the check below covers it beside each
    // background combination.
    ASSERT_TRUE(ParseElement("TEXT_EDIT_BOX", std::string("text_color='#00FF00' ") + c.attributes));
    auto* box = Widget<W::CGUISysStringEditBox>();
    ASSERT_NE(box, nullptr);
    // A box built directly, without the skin, supplies the default colours, so the test holds no
    // copy of their values. The placeholder string is there only because the constructor needs
    // one.
    W::CGUISysStringEditBox fresh(data.GetModel().GetNotFoundString());
    EXPECT_EQ(box->GetBackgroundColor(), c.defaults ? fresh.GetBackgroundColor() : c.background);
    EXPECT_EQ(box->GetEditBackgroundColor(), c.defaults ? fresh.GetEditBackgroundColor() : c.editing);
    EXPECT_EQ(box->GetTextColor(), CRGBColor(0, 255, 0));
    EXPECT_EQ(box->IsBordered(), c.bordered);
    EXPECT_EQ(box->GetChangeOnType(), c.changeOnType);
    data.TearDown();
  }
}

TEST_F(TextElementsTest, TextControlStateColoursDefaultAlongTheirChain) {
  namespace P = W::PushableWidget;
  // Three different colours, so a state that fell back to the wrong link of the chain shows up as
  // a mismatch.
  const CRGBColor normal(1, 2, 3), red(255, 0, 0), green(0, 255, 0);
  struct SCase {
    const char* attributes;
    CRGBColor disabled, hover, focus, pushed;
  };
  // Pushed falls back to focus, focus to hover and hover to normal, while disabled falls back
  // straight to normal. So a red hover alone turns focus and pushed red too, but a green focus
  // reaches only pushed and leaves hover at normal.
  const SCase cases[] = {
      {"", normal, normal, normal, normal},
      {"text_color_hover='#FF0000'", normal, red, red, red},
      {"text_color_focus='#00FF00'", normal, normal, green, green},
      {"text_color_disabled='#FF0000' text_color_pushed='#00FF00'", red, normal, normal, green},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.attributes);
    probes.clear();
    // The normal colour is set in every row: #010203 is the (1, 2, 3) held in normal, which the
    // unset states are expected to end at.
    ASSERT_TRUE(ParseElement("PARAM_TEXT_CONTROL", std::string("text_color='#010203' ") + c.attributes));
    W::CTextControlGraphics& graphics = Widget<W::CGUIParamTextControl>()->GetTextControlGraphics();
    EXPECT_EQ(graphics.GetStateTextColor(P::eStateNormal), normal);
    EXPECT_EQ(graphics.GetStateTextColor(P::eStateDisabled), c.disabled);
    EXPECT_EQ(graphics.GetStateTextColor(P::eStateHover), c.hover);
    EXPECT_EQ(graphics.GetStateTextColor(P::eStateFocus), c.focus);
    EXPECT_EQ(graphics.GetStateTextColor(P::eStatePushed), c.pushed);
    data.TearDown();
  }
}

TEST_F(TextElementsTest, TextControlDragSettingsIgnoreARangeBelowMinusOne) {
  // The standard range is read from a control built directly, so the rows compare with whatever
  // the class uses and not with a number repeated here.
  const float standard = W::CGUIParamTextControl(data.GetModel().GetNotFoundParam(), true)
                             .GetMouseControl()
                             .GetPixelRange();
  struct SCase {
    const char* attributes;
    float range;
    bool horizontal;
    size_t warnings;
  };
  // A range of 0 is accepted as a real value, and -1 counts as not given and keeps the standard
  // range silently. Anything lower, here -5, also keeps the standard but logs one warning. Without
  // an orientation the drag is not horizontal.
  const SCase cases[] = {
      {"", standard, false, 0},
      {"pixel_range='200' orientation='horizontal'", 200.0f, true, 0},
      {"pixel_range='0' orientation='vertical'", 0.0f, false, 0},
      {"pixel_range='-1'", standard, false, 0},
      {"pixel_range='-5'", standard, false, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.attributes);
    probes.clear();
    // Warnings are counted per row, so messages from earlier rows must be gone before this one is
    // parsed.
    log.Clear();
    ASSERT_TRUE(ParseElement("PARAM_TEXT_CONTROL", c.attributes));
    auto* control = Widget<W::CGUIParamTextControl>();
    EXPECT_FLOAT_EQ(control->GetMouseControl().GetPixelRange(), c.range);
    EXPECT_EQ(control->GetMouseControl().IsHorizontalDrag(), c.horizontal);
    EXPECT_EQ(Messages(Nimbal::Core::IMessageLog::kWarning).size(), c.warnings);
    data.TearDown();
  }
}

TEST_F(TextElementsTest, ImageDrawModeStretchWinsOverRepeat) {
  WriteImage("pic.png", 4, 4);
  ASSERT_TRUE(ParseSkin("<IMAGE image='pic.png'><PROBE/></IMAGE>"
                        "<IMAGE image='pic.png' repeat='true'><PROBE/></IMAGE>"
                        "<IMAGE image='pic.png' stretch='true'><PROBE/></IMAGE>"
                        "<IMAGE image='pic.png' repeat='true' stretch='true'><PROBE/></IMAGE>"));
  // The four modes are gathered first and compared as one list, so a failure prints them all
  // together.
  int modes[4];
  for (int i = 0; i < 4; ++i) {
    modes[i] = Widget<Nimbal::GUI::LightWidgets::CBitmapLightWidget>(i)->GetImageGraphics().GetDrawMode();
  }
  // In order: neither attribute gives 0, repeat alone 1, stretch alone 2. With both set the result
  // is again 2, so stretch decides.
  EXPECT_EQ(std::vector<int>(modes, modes + 4), (std::vector<int>{0, 1, 2, 2}));
}

TEST_F(TextElementsTest, AGroupBoxOfGivenSizeLaysItsNinePartsOut) {
  // Corners 4 x 4, edges and centre 2 x 2, all from suffixed files.
  for (const char* corner : {"_top_left", "_top_right", "_bottom_left", "_bottom_right"}) {
    // The suffix goes before the extension: 'box.png' in the skin leads to box_top_left.png and
    // the others. No file called box.png is written, so the parts cannot come from it.
    WriteImage(std::string("box") + corner + ".png", 4, 4);
  }
  for (const char* side : {"_top", "_left", "_right", "_bottom", "_center"}) {
    WriteImage(std::string("box") + side + ".png", 2, 2);
  }
  ASSERT_TRUE(ParseElement("IMAGE_GROUP_BOX", "image='box.png' width='20' height='12'"));
  W::CImageGroupBoxGraphics& box = Widget<W::CGUIImageGroupBox>()->GetBoxGraphics();
  // The size is the declared one, although the images alone would add up to less.
  EXPECT_EQ(box.GetSize(), C2DPoint(20, 12));
  // Each rectangle is x, y, width, height. The right corners start at 20 - 4 = 16 and the bottom
  // ones at 12 - 4 = 8. The top edge spans what the corners leave, 20 - 4 - 4 = 12, and keeps its
  // own height of 2; the left edge is 12 - 4 - 4 = 4 high. The centre is inset by the edges'
  // thickness of 2, not by the corners' 4, so it is 16 x 8 and reaches under the corners.
  const struct {
    int part;
    Nimbal::Core::C2DRectangle rect;
  } cases[] = {
      {0, {0, 0, 4, 4}},  {1, {16, 0, 4, 4}}, {2, {0, 8, 4, 4}},  {3, {16, 8, 4, 4}}, {4, {4, 0, 12, 2}},
      {5, {0, 4, 2, 4}},  {6, {18, 4, 2, 4}}, {7, {4, 10, 12, 2}}, {8, {2, 2, 16, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.part);
    EXPECT_EQ(box.GetPartRect(c.part), c.rect);
  }
}

TEST_F(TextElementsTest, AnActionButtonPublishesItsPushedFlag) {
  // No MODEL declares go.pushed: the button's id alone must provide it, and the text that refers
  // to it makes the parse fail if it does not.
  ASSERT_TRUE(ParseSkin("<IMAGE_ACTION_BUTTON id='go'><PROBE/></IMAGE_ACTION_BUTTON>"
                        "<PARAM_TEXT param_id='go.pushed'/>"));
  auto* pushed = Find<Nimbal::DataModel::Objects::IConstCaptureParam>("go.pushed");
  ASSERT_NE(pushed, nullptr);
  EXPECT_FLOAT_EQ(pushed->GetValue(), 0.0f);
  // The parameter found earlier is read again without a new lookup, so the same object has to
  // follow the button's state, going from 0 to 1.
  Widget<W::CGUIImageActionButton>()->GetPushableState().SetPushed(true);
  EXPECT_FLOAT_EQ(pushed->GetValue(), 1.0f);
}

// ---- in a window ----

TEST(TextElementsWindowTest, ASkinOfEveryTextImageAndActionElementLoadsAndDraws) {
  namespace Native = Platform::Native;
  NimbalTest::CTempFolder folder;
  // The opaque 10 x 10 image has to repeat 12 times across and twice down to fill the 120 x 20
  // element.
  GraphicsTest::WriteFile(folder.Join("red.png"), GraphicsTest::MakeRgbaPng(10, 10, 255, 0, 0, 255));
  NimbalTest::WriteTextFile(folder.Join("skin.xml"),
                            "<SKIN><MODEL><PARAM id='gain' max='1'/><STRING id='title' default='t'/></MODEL>"
                            "<IMAGE image='red.png' repeat='true' width='120' height='20'/>"
                            "<TEXT value='text'/><TEXT string_id='title'/><TEXT_FIELD string_id='title'/>"
                            "<TEXT_EDIT_BOX string_id='title'/><PARAM_TEXT param_id='gain'/>"
                            "<PARAM_TEXT_EDIT_BOX param_id='gain'/><PARAM_TEXT_CONTROL param_id='gain'/>"
                            "<IMAGE_ACTION_BUTTON image='red.png'/><INVISIBLE_ACTION_BUTTON width='5' height='5'/>"
                            "<IMAGE_GROUP_BOX image='red.png' width='30' height='10'/>"
                            "</SKIN>");
  Native::CWindow* window = Native::CreateWindow(nullptr, Native::MakeRect(0, 0, 200, 300), Native::kTitledWindowMask);
  Nimbal::GUI::CCustomWidget host;
  host.SetSize(C2DPoint(200, 300));
  ASSERT_TRUE(host.CreateInParentView(Native::ContentView(window)));
  {
    // The skin lives in an inner block so that it is gone before the host it was created in is
    // destroyed.
    Nimbal::SkinEngine::CGUISkinWindow skin;
    // With warnings shown as well, the empty list expected below rules them out along with errors.
    skin.SetShowWarnings(true);
    // Discards reports left from earlier, so the next call returns only what loading this skin
    // produced.
    NimbalTest::TakeShownReports();
    ASSERT_TRUE(skin.Create(host, folder.Join("skin.xml").c_str(), true));
    EXPECT_EQ(NimbalTest::TakeShownReports(), std::vector<std::string>());
    // The window must be drawn before its pixels are read back.
    Native::Display(window);
    // The tiled image, the widest element, fills its 120 x 20 at the top left.
    EXPECT_EQ(NimbalTest::PixelAt(window, 0, 0), 0xFF0000u);
    // The last pixel inside the image, at 120 - 1 and 20 - 1, proves that the tiles reach the far
    // corner.
    EXPECT_EQ(NimbalTest::PixelAt(window, 119, 19), 0xFF0000u);
    // Row 20 is the first one below the image; black there shows that the tiling stops at the
    // declared height.
    EXPECT_EQ(NimbalTest::PixelAt(window, 0, 20), 0x000000u);
  }
  // The host goes before the window whose content view holds it, and objects still waiting to be
  // destroyed are dealt with while that window exists.
  host.Destroy();
  Nimbal::GUI::GetPendingObjectsList().DestroyAll();
  Native::Release(window);
}

}  // namespace
