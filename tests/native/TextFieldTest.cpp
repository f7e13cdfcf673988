// Text fields as a user works them, headless: the focus selects the text, a
// press places the caret, double and triple presses select a word and all,
// shift extends; select-all is a command key, not an "a"; the edit's
// notifications come only with changes; and the field draws its caret, its
// selection and its focus ring, showing the beginning of a long text while
// all of it is selected as a whole or the field is not being edited, else
// following the caret, and scrolling for the width the field has.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/TextField.h"
#include "Platform/Native/Window.h"

using namespace Platform::Native;

namespace {

void RecordEdit(CObject*, Selector selector, CMessage&) { NativeTest::Log().push_back(selector); }

// A field that records its editing notifications.
CClass* RecordingFieldClass() {
  static CClass* cls = [] {
    CClass* c = AllocateClass("RecordingTextField", TextFieldClass());
    for (const char* selector : {"textDidBeginEditing:", "textDidChange:", "textDidEndEditing:"})
      AddMethod(c, selector, &RecordEdit);
    RegisterClass(c);
    return c;
  }();
  return cls;
}

// The selection as "[start,end)" in bytes.
std::string Selection(const CTextField* field) {
  size_t start = 0, end = 0;
  TextFieldSelection(field, &start, &end);
  return "[" + std::to_string(start) + "," + std::to_string(end) + ")";
}

bool Near(unsigned pixel, unsigned colour) {
  for (int shift : {0, 8, 16}) {
    const int a = int((pixel >> shift) & 0xFF), b = int((colour >> shift) & 0xFF);
    if (a - b > 2 || b - a > 2) return false;
  }
  return true;
}
bool IsSelectionBlue(unsigned pixel) { return Near(pixel, 0xB3CCFF); }
bool IsPaleSelection(unsigned pixel) { return Near(pixel, 0xD9D9D9); }
bool IsWhite(unsigned pixel) { return pixel == 0xFFFFFF; }
bool IsDark(unsigned pixel) { return (pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60; }

class TextFieldTest : public ::testing::Test {
protected:
  // A 200 x 60 window; the field 100 x 23 with its top-left corner 10 from the
  // window's left and top.
  void SetUp() override {
    NativeTest::Log().clear();
    window = CreateWindow(nullptr, MakeRect(0, 0, 200, 60), kTitledWindowMask);
    field = AsTextField(CreateView(RecordingFieldClass(), MakeRect(kLeft, 60 - kTop - kHeight, 100, kHeight)));
    AddSubview(ContentView(window), field);
    MakeKeyAndOrderFront(window);
  }
  void TearDown() override {
    Release(field);
    Release(window);
  }
  // A point of the field, from its top-left corner, in the window.
  NPoint At(double x, double y = kHeight / 2) const { return MakePoint(kLeft + x, 60 - kTop - y); }
  void Press(double x, int clicks, unsigned modifiers = 0) {
    InjectMouseDown(window, 0, At(x), clicks, modifiers);
    InjectMouseUp(window, 0, At(x), clicks, modifiers);
  }
  void Key(const char* characters, unsigned modifiers = 0) {
    InjectKeyDown(window, characters, modifiers);
    InjectKeyUp(window, characters, modifiers);
  }
  // A pixel of the field, from its top-left corner, once the window is drawn.
  unsigned FieldPixel(int x, int y) {
    DisplayIfNeeded(window);
    return NativeTest::Pixel(window, int(kLeft) + x, int(kTop) + y);
  }

  static constexpr double kLeft = 10, kTop = 10, kHeight = 23;
  CWindow* window = nullptr;
  CTextField* field = nullptr;
};

TEST_F(TextFieldTest, PressesPlaceTheCaretSelectAWordOrAllAndShiftExtends) {
  const double kStart = 4, kPast = 95;  // before the first character, past the last
  const struct {
    double x;
    int clicks;
    unsigned modifiers;
    const char* selection;
  } steps[] = {
      {kPast, 1, 0, "[5,5)"},  {kStart, 1, 0, "[0,0)"}, {kPast, 1, kShiftKeyMask, "[0,5)"},
      {kStart, 2, 0, "[0,2)"},  // "ab"
      {kPast, 2, 0, "[3,5)"},   // "cd": past the end, the last word
      {kStart, 3, 0, "[0,5)"},
  };
  SetStringValue(field, "ab cd");
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.x) + " x" + std::to_string(step.clicks));
    Press(step.x, step.clicks, step.modifiers);
    EXPECT_EQ(FirstResponder(window), field);
    EXPECT_EQ(Selection(field), step.selection);
  }
  // A drag selects from the press.
  InjectMouseDown(window, 0, At(kStart), 1);
  InjectMouseDragged(window, 0, At(kPast));
  InjectMouseUp(window, 0, At(kPast), 1);
  EXPECT_EQ(Selection(field), "[0,5)");
  EXPECT_EQ(NativeTest::Log(), std::vector<std::string>());  // nothing edited
}

TEST_F(TextFieldTest, TheFocusSelectsAllAndSelectAllIsACommandKeyNotAnA) {
  SetStringValue(field, "start");
  ASSERT_TRUE(MakeFirstResponder(window, field));
  EXPECT_TRUE(IsTextSelected(field));
  Key("\xEF\x9C\x83");  // right arrow: the caret at the end
  EXPECT_EQ(Selection(field), "[5,5)");
  for (unsigned modifiers : {unsigned(kControlKeyMask), unsigned(kCommandKeyMask)}) {
    SCOPED_TRACE(modifiers);
    Key("\xEF\x9C\x83");
    // Control makes a control character of the key; its label still reads "a".
    InjectKeyDown(window, modifiers == kControlKeyMask ? "\x01" : "a", modifiers, 0, "a");
    EXPECT_EQ(StringValue(field), "start");
    EXPECT_TRUE(IsTextSelected(field));
  }
  Key("x");
  EXPECT_EQ(StringValue(field), "x");
}

TEST_F(TextFieldTest, EditingIsNotifiedOnlyWhenTheTextChangesAndTabEndsIt) {
  ASSERT_TRUE(MakeFirstResponder(window, field));
  Key("\x7f");  // nothing to erase
  Key("\xEF\x9C\x82");
  EXPECT_EQ(NativeTest::Log(), std::vector<std::string>());
  Key("4");
  Key("2");
  Key("\t");  // the window's loop has only this field: it stays, the edit ends
  EXPECT_EQ(NativeTest::Log(), (std::vector<std::string>{"textDidBeginEditing:", "textDidChange:", "textDidChange:",
                                                         "textDidEndEditing:"}));
  EXPECT_EQ(StringValue(field), "42");
  EXPECT_EQ(FirstResponder(window), field);
  EXPECT_TRUE(IsTextSelected(field));
}

TEST_F(TextFieldTest, TheFocusedFieldDrawsItsCaretSelectionAndRingOnlyWhileTheWindowIsKey) {
  // An empty field: nothing but the caret at the text's start.
  Press(4, 1);
  EXPECT_TRUE(IsDark(FieldPixel(4, 11))) << std::hex << FieldPixel(4, 11);
  const unsigned ring = FieldPixel(0, 11);
  EXPECT_GT(int(ring & 0xFF), int((ring >> 16) & 0xFF) + 80) << std::hex << ring;  // blue over the grey frame
  ResignKeyWindow(window);
  EXPECT_TRUE(IsWhite(FieldPixel(4, 11))) << std::hex << FieldPixel(4, 11);
  EXPECT_NE(FieldPixel(0, 11), ring);
  MakeKeyWindow(window);
  EXPECT_TRUE(IsDark(FieldPixel(4, 11)));

  // Selected text: the selection, pale while the window is not key, and no caret.
  SetStringValue(field, "ab cd");
  SelectText(field);
  EXPECT_TRUE(IsSelectionBlue(FieldPixel(5, 5))) << std::hex << FieldPixel(5, 5);
  ResignKeyWindow(window);
  EXPECT_TRUE(IsPaleSelection(FieldPixel(5, 5))) << std::hex << FieldPixel(5, 5);
  MakeKeyWindow(window);
  // Another first responder: neither selection nor caret nor ring.
  MakeFirstResponder(window, nullptr);
  EXPECT_TRUE(IsWhite(FieldPixel(5, 5)));
  EXPECT_EQ(FieldPixel(0, 11) & 0xFF, (FieldPixel(0, 11) >> 16) & 0xFF);  // the grey frame
}

TEST_F(TextFieldTest, ALongTextShowsItsBeginningWhileAllIsSelectedAndFollowsTheCaret) {
  const std::string text = "120.000000 120.000000";  // wider than the field
  SetStringValue(field, text.c_str());
  SelectText(field);
  EXPECT_EQ(TextFieldScroll(field), 0);
  // The selection starts where the text does, inside the field's margin.
  EXPECT_TRUE(IsWhite(FieldPixel(3, 5))) << std::hex << FieldPixel(3, 5);
  EXPECT_TRUE(IsSelectionBlue(FieldPixel(5, 5))) << std::hex << FieldPixel(5, 5);
  Key("\xEF\x9C\xAB");  // End: the end comes into view
  const double atEnd = TextFieldScroll(field);
  EXPECT_GT(atEnd, 0);
  Key("7");  // typing on at the end follows the caret
  EXPECT_GT(TextFieldScroll(field), atEnd);
  Key("\xEF\x9C\xA9");  // Home
  EXPECT_EQ(TextFieldScroll(field), 0);
  EXPECT_EQ(StringValue(field), text + "7");
  // All selected by extending to the end: the view follows the caret there.
  Key("\xEF\x9C\xAB", kShiftKeyMask);  // Shift+End
  EXPECT_TRUE(IsTextSelected(field));
  EXPECT_GT(TextFieldScroll(field), 0);
  Key("a", kControlKeyMask);  // selected as a whole again: the start shows
  EXPECT_EQ(TextFieldScroll(field), 0);
}

// A wide text shows from its start while the field is not being edited; an
// edited field scrolls for the width it has, however a layout sized it since.
TEST_F(TextFieldTest, AWideTextShowsItsStartUnlessEditedAndScrollsForTheFieldsWidth) {
  const std::string text = "/a/rather/long/folder/path/to/a/skin.xml";
  SetStringValue(field, text.c_str());
  EXPECT_EQ(TextFieldScroll(field), 0);
  // A press where the field shows its text places the caret there.
  Press(4, 1);
  EXPECT_EQ(Selection(field), "[0,0)");
  Key("\xEF\x9C\xAB");  // End
  const double narrow = TextFieldScroll(field);
  EXPECT_GT(narrow, 0);
  SetFrameSize(field, MakeSize(180, kHeight));
  EXPECT_GT(TextFieldScroll(field), 0);
  EXPECT_LT(TextFieldScroll(field), narrow);
  SetFrameSize(field, MakeSize(400, kHeight));
  EXPECT_EQ(TextFieldScroll(field), 0);
  SetFrameSize(field, MakeSize(100, kHeight));
  EXPECT_DOUBLE_EQ(TextFieldScroll(field), narrow);
  // The keys go elsewhere: the start shows again.
  MakeFirstResponder(window, nullptr);
  EXPECT_EQ(TextFieldScroll(field), 0);
}

}  // namespace
