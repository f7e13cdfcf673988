// The key-view loop of a window, headless: Tab and shift-Tab step through the
// shown, enabled fields and controls in reading order, with what a scroll
// view holds kept in its place and scrolled into view when reached; typing
// goes to the field Tab reached; Space works a button or a pop-up the keyboard
// is on and the arrows a tab view's pages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "Platform/Native/Button.h"
#include "Platform/Native/Event.h"
#include "Platform/Native/KeyViewLoop.h"
#include "Platform/Native/Menu.h"
#include "Platform/Native/PopUpButton.h"
#include "Platform/Native/ScrollView.h"
#include "Platform/Native/TextField.h"
#include "Platform/Native/Window.h"

using namespace Platform::Native;

namespace {

const double kWindowHeight = 200;

void RecordAction(CObject*, Selector, CMessage& message) {
  const CView* sender = AsView(message.object);
  NativeTest::Log().push_back("action:" + AccessibilityLabel(sender));
}

CObject* MakeTarget() {
  static CClass* cls = [] {
    CClass* c = AllocateClass("KeyLoopTarget", nullptr);
    AddMethod(c, "act:", &RecordAction);
    RegisterClass(c);
    return c;
  }();
  return CreateInstance(cls);
}

void AnswerYes(CObject*, Selector, CMessage& message) { message.boolResult = true; }

// A plain top-down view.
CView* MakeFlippedView(double width, double height) {
  static CClass* cls = [] {
    CClass* c = AllocateClass("KeyLoopFlippedView", ViewClass());
    AddMethod(c, "isFlipped", &AnswerYes);
    RegisterClass(c);
    return c;
  }();
  return CreateView(cls, MakeRect(0, 0, width, height));
}

class KeyViewLoopTest : public ::testing::Test {
protected:
  void SetUp() override {
    NativeTest::Log().clear();
    window = CreateWindow(nullptr, MakeRect(0, 0, 300, kWindowHeight), kTitledWindowMask);
    target = MakeTarget();
    MakeKeyAndOrderFront(window);
  }
  void TearDown() override {
    for (CView* view : made) Release(view);
    Release(target);
    Release(window);
  }
  // A view of the class, named, placed by its top-left corner counted from
  // the top of `parent` (the content view when null; its height when it is
  // not flipped).
  CView* Add(CClass* cls, const char* name, double x, double top, double width, double height,
             CView* parent = nullptr) {
    if (parent == nullptr) parent = ContentView(window);
    const double y = IsFlipped(parent) ? top : Bounds(parent).size.height - top - height;
    CView* view = CreateView(cls, MakeRect(x, y, width, height));
    SetAccessibilityLabel(view, name);
    if (CControl* control = AsControl(view)) {
      SetTarget(control, target);
      SetAction(control, "act:");
    }
    AddSubview(parent, view);
    made.push_back(view);
    return view;
  }
  std::string Names(const std::vector<CView*>& views) const {
    std::string names;
    for (CView* view : views) names += (names.empty() ? "" : " ") + AccessibilityLabel(view);
    return names;
  }
  std::string Focused() const { return AccessibilityLabel(FirstResponder(window)); }
  void Key(const char* characters, unsigned modifiers = 0) {
    InjectKeyDown(window, characters, modifiers);
    InjectKeyUp(window, characters, modifiers);
  }

  CWindow* window = nullptr;
  CObject* target = nullptr;
  std::vector<CView*> made;
};

TEST_F(KeyViewLoopTest, ShownEnabledFieldsAndControlsComeInReadingOrderWithAScrollViewsContentInItsPlace) {
  CButton* check = AsButton(Add(ButtonClass(), "check", 10, 12, 80, 18));
  SetButtonType(check, kSwitchButton);
  Add(TextFieldClass(), "beside", 100, 10, 100, 23);  // a little higher than the box: the same row
  Add(ButtonClass(), "right", 200, 40, 80, 25);
  Add(TextFieldClass(), "left", 10, 41, 100, 23);
  SetHidden(Add(TextFieldClass(), "hidden", 10, 70, 50, 23), true);
  SetEnabled(Add(TextFieldClass(), "disabled", 70, 70, 50, 23), false);
  Add(ViewClass(), "plain", 130, 70, 50, 23);
  // A scroll view 50 high over a document 200 high, both top-down; its
  // second field lies below what shows, lower in the window than "last".
  CScrollView* scroll = AsScrollView(Add(ScrollViewClass(), "scroll", 10, 100, 200, 50));
  SetClipView(scroll, MakeFlippedView(200, 50));
  Release(ClipView(scroll));
  CView* document = MakeFlippedView(200, 200);
  SetDocumentView(scroll, document);
  Release(document);
  Add(TextFieldClass(), "inside", 10, 150, 100, 23, document);
  Add(TextFieldClass(), "shown", 10, 10, 100, 23, document);
  Add(ButtonClass(), "last", 200, 170, 80, 25);

  EXPECT_EQ(Names(KeyViewLoop(window)), "check beside left right shown inside last");

  // Tab from nothing: the first; on to the end and round; shift-Tab back.
  const struct {
    const char* key;
    unsigned modifiers;
    const char* focused;
  } steps[] = {
      {"\t", 0, "check"},  {"\t", 0, "beside"},           {"\t", 0, "left"},  {"\t", 0, "right"},
      {"\t", 0, "shown"},  {"\t", 0, "inside"},           {"\t", 0, "last"},  {"\t", 0, "check"},
      {"\t", kShiftKeyMask, "last"}, {"\x19", 0, "inside"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.focused);
    Key(step.key, step.modifiers);
    EXPECT_EQ(Focused(), step.focused);
  }
  // Reached, the field scrolled out of sight came into view.
  EXPECT_EQ(Bounds(ClipView(scroll)).origin.y, 150 + 23 - 50);
}

TEST_F(KeyViewLoopTest, TabEndsTheEditAndWhatIsTypedNextGoesToTheNextField) {
  CTextField* first = AsTextField(Add(TextFieldClass(), "first", 10, 10, 100, 23));
  CTextField* second = AsTextField(Add(TextFieldClass(), "second", 120, 10, 100, 23));
  SetStringValue(second, "old");
  InjectMouseDown(window, 0, MakePoint(20, kWindowHeight - 20));
  InjectMouseUp(window, 0, MakePoint(20, kWindowHeight - 20));
  for (const char* key : {"4", "2", "\t", "9"}) Key(key);
  EXPECT_EQ(StringValue(first), "42");
  EXPECT_EQ(StringValue(second), "9");  // the whole text was selected: typing replaced it
  EXPECT_FALSE(IsEditing(first));
  Key("\t", kShiftKeyMask);
  EXPECT_EQ(Focused(), "first");
  EXPECT_TRUE(IsTextSelected(first));
  EXPECT_FALSE(IsEditing(second));
}

// A greyed field is passed over by a click as by Tab; one greyed while it has
// the keys edits nothing and lets Tab, Return and Escape through.
TEST_F(KeyViewLoopTest, AGreyedFieldTakesNoClickAndOneGreyedWhileFocusedKeepsNoKeys) {
  CTextField* first = AsTextField(Add(TextFieldClass(), "first", 10, 10, 100, 23));
  CTextField* greyed = AsTextField(Add(TextFieldClass(), "greyed", 120, 10, 100, 23));
  CButton* ok = AsButton(Add(ButtonClass(), "ok", 10, 50, 80, 25));
  SetStringValue(greyed, "7");
  SetEnabled(greyed, false);
  SetDefaultButton(window, ok);
  InjectMouseDown(window, 0, MakePoint(20, kWindowHeight - 20));
  InjectMouseUp(window, 0, MakePoint(20, kWindowHeight - 20));
  ASSERT_EQ(Focused(), "first");
  InjectMouseDown(window, 0, MakePoint(130, kWindowHeight - 20), 2);
  InjectMouseUp(window, 0, MakePoint(130, kWindowHeight - 20), 2);
  EXPECT_EQ(Focused(), "first");
  Key("5");
  EXPECT_EQ(StringValue(first), "5");
  EXPECT_EQ(StringValue(greyed), "7");

  SetEnabled(first, false);
  Key("9");
  EXPECT_EQ(StringValue(first), "5");
  Key("\r");  // the default button's
  EXPECT_EQ(NativeTest::Log(), std::vector<std::string>{"action:ok"});
  Key("\t");
  EXPECT_EQ(Focused(), "ok");
}

TEST_F(KeyViewLoopTest, SpaceWorksTheButtonOrPopUpTheKeyboardIsOnAndArrowsTheTabViewsPages) {
  CButton* ok = AsButton(Add(ButtonClass(), "ok", 10, 10, 80, 25));
  Add(ButtonClass(), "other", 100, 10, 80, 25);
  CButton* check = AsButton(Add(ButtonClass(), "check", 190, 10, 80, 25));
  SetButtonType(check, kSwitchButton);
  CPopUpButton* popUp = AsPopUpButton(Add(PopUpButtonClass(), "list", 10, 50, 100, 25));
  AddPopUpItemWithTitle(popUp, "Linear");
  AddPopUpItemWithTitle(popUp, "Square");
  SetDefaultButton(window, ok);

  Key("\t");
  Key("\t");
  EXPECT_EQ(Focused(), "other");
  Key(" ");
  Key("\r");  // Return is still the default button's
  Key("\t");
  Key(" ");
  EXPECT_EQ(State(check), kOnState);
  EXPECT_EQ(NativeTest::Log(), (std::vector<std::string>{"action:other", "action:ok", "action:check"}));
  Key("\t");
  EXPECT_EQ(Focused(), "list");
  ScriptMenuChoices({{1}});
  Key(" ");
  EXPECT_EQ(IndexOfSelectedItem(popUp), 1);

  // A tab view: on its tabs, the arrows select the pages.
  CTabView* tabs = AsTabView(Add(TabViewClass(), "tabs", 10, 90, 280, 100));
  for (const char* label : {"General", "MIDI"}) {
    CTabViewItem* item = CreateTabViewItem();
    SetTabItemLabel(item, label);
    CView* page = CreateView(nullptr, MakeRect(0, 0, 280, 76));
    SetTabItemView(item, page);
    Release(page);
    AddTabViewItem(tabs, item);
    Release(item);
  }
  SelectTabViewItemAtIndex(tabs, 0);
  Key("\t");
  EXPECT_EQ(Focused(), "tabs");
  Key("\xEF\x9C\x83");  // right arrow
  EXPECT_EQ(IndexOfTabViewItem(tabs, SelectedTabViewItem(tabs)), 1);
  Key("\xEF\x9C\x83");  // no page further
  EXPECT_EQ(IndexOfTabViewItem(tabs, SelectedTabViewItem(tabs)), 1);
  Key("\xEF\x9C\x82");
  EXPECT_EQ(IndexOfTabViewItem(tabs, SelectedTabViewItem(tabs)), 0);
}

TEST_F(KeyViewLoopTest, TheKeyViewShowsAFocusRingOnlyWhileItsWindowIsKey) {
  Add(ButtonClass(), "ok", 10, 10, 80, 25);
  auto ringPixel = [&] {
    DisplayIfNeeded(window);
    return NativeTest::Pixel(window, 10, 20);  // the button's left edge
  };
  const unsigned plain = ringPixel();
  Key("\t");
  const unsigned ring = ringPixel();
  EXPECT_GT(int(ring & 0xFF), int((ring >> 16) & 0xFF) + 80) << std::hex << ring;
  ResignKeyWindow(window);
  EXPECT_EQ(ringPixel(), plain);
}

}  // namespace
