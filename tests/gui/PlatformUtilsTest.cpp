/*
 * Checks how toolkit values turn into native ones and back: rectangles, points, views, keys,
 * colours, alerts, cursors and named resources. Toolkit coordinates are whole pixels counted from
 * the top, native ones count from the bottom, so many expected numbers are worked out from a
 * reference height. Native objects are reference counted, and the tests release what they create.
 * Alert and cursor records belong to the process, so tests clear them or compare with a count
 * taken first.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Nimbal/GUI/Cursor.h"
#include "Nimbal/GUI/ObjCClassRegistry.h"
#include "Nimbal/GUI/OSXGUIUtils.h"
#include "Platform/Native/Alert.h"

using Nimbal::Core::C2DPoint;
using Nimbal::Core::C2DRectangle;
using namespace Nimbal::GUI;
namespace Native = Platform::Native;
namespace Utils = Nimbal::GUI::OSXGUIUtils;

namespace {

// Native y is the lower edge, so a rectangle at row y with height h lands at height - 1 - y - (h -
// 1). For a zero height that would give 600 in the second row, yet 599 is expected: an empty
// rectangle is placed as if it were one pixel high.
TEST(PlatformUtilsTest, RectanglesConvertToBottomUpFramesAndBack) {
  struct Case {
    C2DRectangle rect;
    double height;
    Native::NRect native;
  } cases[] = {
      {{10, 20, 30, 40}, 600, Native::MakeRect(10, 540, 30, 40)},  // 599 - 20 - 39
      {{0, 0, 5, 0}, 600, Native::MakeRect(0, 599, 5, 0)},         // zero height at the top row
      {{0, 0, 1, 1}, 1, Native::MakeRect(0, 0, 1, 1)},
      {{3, 4, 5, 6}, -1, Native::MakeRect(3, 4, 5, 6)},            // flipped reference: identity
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utils::RectToNative(c.rect, c.height), c.native) << c.rect.y;
    EXPECT_EQ(Utils::RectFromNative(c.native, c.height), c.rect) << c.rect.y;
  }
  // A point has no height to take off: row 0 of 100 is 100 - 1 - 0 = 99. On the way back a
  // position drops its fraction, 7.9 to 7.
  EXPECT_EQ(Utils::PointToNative(C2DPoint(7, 0), 100.0), Native::MakePoint(7, 99));
  EXPECT_EQ(Utils::PointFromNative(Native::MakePoint(7.9, 99), 100.0), C2DPoint(7, 0));
  // Sizes round to the nearest pixel.
  EXPECT_EQ(Utils::RectFromNative(Native::MakeRect(0, 0, 10.5, 9.4), 100.0).GetSize(), C2DPoint(11, 9));
}

// The content is 300 x 200 with its lower left corner at screen (100, 100), and the expected
// values follow from these numbers. It belongs to the window, so the window alone is released.
class ViewUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    window = Native::CreateWindow(nullptr, Native::MakeRect(100, 100, 300, 200), Native::kTitledWindowMask);
    content = Native::ContentView(window);
  }
  void TearDown() override { Native::Release(window); }
  Native::CWindow* window = nullptr;
  Native::CView* content = nullptr;
};

TEST_F(ViewUtilsTest, PositionsAreTopDownInTheSuperviewAndScreen) {
  Native::CView* view = Native::CreateView(nullptr, Native::NRect{});
  Native::AddSubview(content, view);
  Utils::SetViewSize(view, C2DPoint(50, 20));
  Utils::SetViewPosition(view, C2DPoint(10, 30));
  EXPECT_EQ(Native::Frame(view), Native::MakeRect(10, 150, 50, 20));  // 199 - 30 - 19
  EXPECT_EQ(Utils::GetViewPosition(view), C2DPoint(10, 30));
  EXPECT_EQ(Utils::GetViewPosition(content), C2DPoint(0, 0));
  // Screen: the content's top row is at native y 299, i.e. row 1080 - 1 - 299 = 780.
  EXPECT_EQ(Utils::GetViewScreenPosition(view, C2DPoint(0, 0)), C2DPoint(110, 810));
  // Converted in place: the view's corner is at (100 + 10, 780 + 30) = (110, 810) on the screen,
  // which leaves (5, 2).
  C2DPoint point(115, 812);
  EXPECT_TRUE(Utils::ScreenToClient(view, point));
  EXPECT_EQ(point, C2DPoint(5, 2));
  Utils::MoveView(view, C2DPoint(1, 2));
  EXPECT_EQ(Utils::GetViewPosition(view), C2DPoint(11, 32));
  Native::Release(view);
}

TEST_F(ViewUtilsTest, ResizingAContentViewResizesItsWindowKeepingTheTopEdge) {
  const Native::NRect before = Native::Frame(window);
  Utils::SetViewSize(content, C2DPoint(320, 150));
  const Native::NRect after = Native::Frame(window);
  EXPECT_EQ(after.size.width, 320);
  EXPECT_EQ(after.size.height, 150 + Native::kTitleBarHeight);
  // The content loses 50 rows and native y grows upwards, so the window's origin has to rise by 50
  // for the top edge to stay.
  EXPECT_EQ(Native::MaxY(after), Native::MaxY(before));
  EXPECT_EQ(Utils::GetViewSize(content), C2DPoint(320, 150));
}

TEST_F(ViewUtilsTest, GrowingAPlainContainerKeepsItsSubviewsAtTheTop) {
  Native::CView* container = Native::CreateView(nullptr, Native::MakeRect(0, 0, 100, 100));
  Native::CView* child = Native::CreateView(nullptr, Native::MakeRect(0, 80, 10, 10));
  Native::AddSubview(content, container);
  Native::AddSubview(container, child);
  // Row 10 from the top: 99 - 80 - 9. At a height of 150 the same row needs the native origin 149
  // - 10 - 9 = 130.
  const C2DPoint top = Utils::GetViewPosition(child);
  Utils::SetViewSize(container, C2DPoint(100, 150));
  EXPECT_EQ(Native::Frame(child).origin.y, 130);  // moved up by 50 natively
  EXPECT_EQ(Utils::GetViewPosition(child), top);
  // A flipped container needs no shift.
  Native::CClass* flipped = Utils::GetFlippedClass(Native::ViewClass());
  EXPECT_EQ(Utils::GetFlippedClass(Native::ViewClass()), flipped);
  EXPECT_EQ(std::string(Native::ClassName(flipped)),
            std::string(GetModulePrefix().GetString()) + "OSXGUIUtils_Flipped_NView");
  Native::SetClass(container, flipped);
  Utils::SetViewSize(container, C2DPoint(100, 90));
  EXPECT_EQ(Native::Frame(child).origin.y, 130);
  Native::SetClass(container, Native::ViewClass());
  Native::Release(child);
  Native::Release(container);
}

TEST(PlatformUtilsTest, KeyEventsTranslateToToolkitCodes) {
  struct Case {
    int type;
    // In UTF-8, so length counts characters and not bytes: EF 9C 80 is the single character U+F700
    // and gives a key, while "ab" is two characters and gives none.
    const char* characters;
    // These decide the code of a flags change: option wins over shift when both are down, and
    // control by itself gives none.
    unsigned modifiers;
    int code;
  } cases[] = {
      {Native::kKeyDown, "a", 0, kKeyOther},
      {Native::kKeyDown, "ab", 0, kKeyNone},
      {Native::kKeyUp, "\r", 0, kKeyReturn},
      {Native::kKeyDown, " ", 0, kKeySpace},
      {Native::kKeyDown, "\x1B", 0, kKeyEscape},
      {Native::kKeyDown, "\xEF\x9C\x80", 0, kKeyUp},      // U+F700
      {Native::kKeyDown, "\xEF\x9C\xAD", 0, kKeyPageDown},  // U+F72D
      {Native::kKeyDown, "\xEF\x9C\xB5", 0, kKeyOption},    // U+F735, the menu key
      {Native::kKeyDown, "\xEF\x9C\xB6", 0, kKeyNone},      // U+F736
      {Native::kFlagsChanged, "", Native::kShiftKeyMask | Native::kAlternateKeyMask, kKeyOption},
      {Native::kFlagsChanged, "", Native::kShiftKeyMask, kKeyShift},
      {Native::kFlagsChanged, "", Native::kControlKeyMask, kKeyNone},
      {Native::kLeftMouseDown, "", 0, kKeyNone},
  };
  for (const Case& c : cases) {
    Native::CEventDesc desc;
    desc.type = c.type;
    desc.characters = c.characters;
    desc.modifiers = c.modifiers;
    Native::CEvent* event = Native::CreateEvent(nullptr, desc);
    EXPECT_EQ(Utils::TranslateKeyCode(event), c.code) << c.type << " " << c.characters;
    EXPECT_EQ(Utils::IsNativeModifierDown(kModifierShift, event), (c.modifiers & Native::kShiftKeyMask) != 0);
    Native::Release(event);
  }
  EXPECT_EQ(Utils::TranslateKeyCode(nullptr), kKeyNone);
  EXPECT_FALSE(Utils::IsNativeModifierDown(kModifierShift, nullptr));
}

TEST(PlatformUtilsTest, ColoursComeFromRGBSpacesAndOthersAreBlack) {
  EXPECT_EQ(Utils::GetSystemColor(1), Utils::GetSystemColor(2));
  EXPECT_EQ(Utils::GetSystemColor(1), CRGBColor(255, 255, 255));
  EXPECT_EQ(Utils::GetSystemColor(3), CRGBColor());
  Native::CColor* pattern = Native::CreatePatternColor();
  EXPECT_EQ(Utils::ColorToRGB(pattern), CRGBColor());
  Native::Release(pattern);
  // The ends and the middle of the range, where a rounding error of one would show. Blue runs
  // against red, 127 giving (127, 0, 128), so swapped channels fail too.
  for (int value : {0, 1, 127, 128, 254, 255}) {
    const CRGBColor rgb(static_cast<unsigned char>(value), 0, static_cast<unsigned char>(255 - value));
    Native::CColor* color = Utils::RGBToColor(rgb);
    EXPECT_EQ(Utils::ColorToRGB(color), rgb) << value;
    Native::Release(color);
  }
}

TEST(PlatformUtilsTest, MessageBoxesShowTheirTextWithTheRightStyle) {
  // The record outlives a test: alerts left by an earlier one would shift the indices below.
  Native::ClearShownAlerts();
  // The text comes before the caption: it ends up as informativeText, the caption as messageText.
  // Null for either is shown as an empty string.
  Utils::ShowErrorMessage(nullptr, "Text", "Caption");
  Utils::ShowWarningMessage(nullptr, nullptr, "W");
  Utils::ShowInformationMessage(nullptr, "I", nullptr);
  const std::vector<Native::CAlertRecord> shown = Native::ShownAlerts();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].style, Native::kCriticalAlertStyle);
  EXPECT_EQ(shown[0].informativeText, "Text");
  EXPECT_EQ(shown[0].messageText, "Caption");
  EXPECT_EQ(shown[0].buttons.size(), 1u);
  EXPECT_EQ(shown[1].style, Native::kWarningAlertStyle);
  EXPECT_EQ(shown[1].informativeText, "");
  EXPECT_EQ(shown[2].style, Native::kInformationalAlertStyle);
  EXPECT_EQ(shown[2].messageText, "");
}

TEST(CursorTest, SystemCursorTableFallsBackToTheArrow) {
  const struct {
    int id;
    const char* name;
  } cases[] = {{0, "arrow"},         {1, "pointingHand"}, {2, "crosshair"},         {3, "arrow"},
               {4, "resizeUp"},      {5, "resizeLeftRight"}, {6, "resizeLeftRight"}, {7, "resizeUpDown"},
               {8, "arrow"},         {9, "arrow"},        {10, "operationNotAllowed"}, {11, "arrow"},
               {12, "IBeam"},        {13, "openHand"},    {99, "arrow"},             {-1, "arrow"}};
  for (const auto& c : cases) {
    std::unique_ptr<CCursor> cursor(CCursor::CreateSystemCursor(c.id));
    ASSERT_NE(cursor, nullptr);
    EXPECT_STREQ(Native::CursorName(Native::AsCursor(cursor->GetNativeCursor())), c.name) << c.id;
  }
  EXPECT_EQ(CCursor::CreateFromFile("/any/cursor.png"), nullptr);
}

TEST(CursorTest, ClonesShareTheNativeCursorWhichIsReleasedOnceWithTheLast) {
  Native::CObject* hand = Native::SystemCursor(Native::kPointingHandCursor);
  // The hand cursor is shared and may have other holders, so the test compares with the count
  // found here, not with a fixed number.
  const int baseline = Native::RetainCount(hand);
  CCursor* cursor = CCursor::CreateSystemCursor(kCursorHand);
  EXPECT_EQ(Native::RetainCount(hand), baseline + 1);
  ICursor* clone1 = cursor->Clone();
  ICursor* clone2 = clone1->Clone();
  EXPECT_EQ(clone2->GetNativeCursor(), hand);
  // Three wrappers share one retain: the holder count follows the clones while the native count
  // stays at baseline + 1.
  EXPECT_EQ(cursor->GetHolderCount(), 3);
  delete cursor;
  delete clone1;
  EXPECT_EQ(Native::RetainCount(hand), baseline + 1);
  delete clone2;
  EXPECT_EQ(Native::RetainCount(hand), baseline);

  // A null cursor is still shared and counted: the wrapper and its clone are two holders with
  // nothing to retain.
  CCursor empty(nullptr);
  std::unique_ptr<ICursor> emptyClone(empty.Clone());
  EXPECT_EQ(emptyClone->GetNativeCursor(), nullptr);
  EXPECT_EQ(empty.GetHolderCount(), 2);
}

TEST(CursorTest, SettingTheCurrentCursorAgainSendsNothing) {
  Native::CCursor* cross = Utils::GetSystemCursor(kCursorCross);
  Utils::SetNativeCursor(cross);
  // Taken after the first set, which may or may not send anything, depending on the cursor that
  // earlier tests left.
  const int sets = Native::CursorSetCount();
  Utils::SetNativeCursor(cross);
  // Null is ignored: it sends nothing and leaves the cross as the current cursor.
  Utils::SetNativeCursor(nullptr);
  EXPECT_EQ(Native::CursorSetCount(), sets);
  EXPECT_EQ(Utils::GetCurrentNativeCursor(), cross);
  Native::Release(cross);
}

}  // namespace

#include "Nimbal/GUI/ResourcesManager.h"

namespace {

struct CCountedResource : public Nimbal::Core::IDestroy {
  explicit CCountedResource(int* deletions) : m_deletions(deletions) {}
  ~CCountedResource() override { ++*m_deletions; }
  int* m_deletions;
};

TEST(ResourcesManagerTest, ReleaseAllEmptiesTheNamedTableWhateverTheFlag) {
  Nimbal::GUI::CResourcesManager manager;
  // Declared after the manager and so gone before it: the table has to be empty by the end of the
  // test, or the last deletions would write to a dead counter.
  int deletions = 0;
  manager.SetNamedResource("a", new CCountedResource(&deletions));
  manager.SetNamedResource("a", new CCountedResource(&deletions));  // replaces and deletes the first
  manager.SetNamedResource("b", new CCountedResource(&deletions));
  EXPECT_EQ(deletions, 1);
  manager.ReleaseAll(false);
  // The one replaced earlier plus "a" and "b" now: passing false does not spare named resources.
  EXPECT_EQ(deletions, 3);
  EXPECT_EQ(manager.GetNamedResourceCount(), 0);
  EXPECT_EQ(&Nimbal::GUI::CResourcesManager::GetInstance().GetFontManager(),
            &Nimbal::Graphics::CFontManager::GetInstance());
}

}  // namespace
