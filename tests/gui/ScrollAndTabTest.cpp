#include <gtest/gtest.h>

#include <algorithm>

#include "GUITestWindow.h"
#include "Nimbal/GUI/Widgets/ScrollablePane.h"
#include "Nimbal/GUI/Widgets/TabWidget.h"
#include "Platform/Native/ScrollView.h"
#include "support/EventRecorder.h"

using namespace Nimbal::GUI;
using Nimbal::Core::C2DPoint;
namespace Native = Platform::Native;

namespace {

class CPage : public CWidget {
public:
  explicit CPage(int* deletions = nullptr) : m_deletions(deletions) {}
  ~CPage() override {
    if (m_deletions != nullptr) ++*m_deletions;
  }

protected:
  bool DoCreate(IWidget& parent) override { return CreateInParentWidget(parent); }
  int* m_deletions;
};

class ScrollAndTabTest : public GUITestWindow {
protected:
  IWidget& Content() { return *GetWidgetForView(content); }
};

TEST_F(ScrollAndTabTest, TheFirstPageAddedIsSelectedOverAnIndexStoredBeforeCreation) {
  Widgets::CTabWidget tabs;
  EXPECT_EQ(tabs.GetSize(), C2DPoint(200, 200));
  tabs.SelectTab(2);
  EXPECT_FALSE(tabs.RemoveAllTabs());  // no native view yet
  ASSERT_TRUE(tabs.CreateInWidget(Content()));
  EXPECT_EQ(tabs.GetSelectedTab(), 2);  // nothing to select yet
  CPage pages[3];
  for (int i = 0; i < 3; ++i) tabs.AddTab(pages[i], ("Page " + std::to_string(i)).c_str());
  EXPECT_EQ(tabs.GetSelectedTab(), 0);
  EXPECT_FALSE(pages[0].GetNativeView() == nullptr);
  EXPECT_EQ(Native::Superview(pages[0].GetNativeView()), tabs.GetNativeView());
  EXPECT_EQ(pages[1].GetPosition(), C2DPoint(0, Native::kTabStripHeight));  // below the tabs

  tabs.SelectTab(2);
  EXPECT_EQ(Native::Superview(pages[2].GetNativeView()), tabs.GetNativeView());
  EXPECT_EQ(Native::Superview(pages[0].GetNativeView()), nullptr);
  tabs.SelectTab(7);  // stored only
  EXPECT_EQ(tabs.GetSelectedTab(), 2);  // the tab view still shows page 2

  // The user picks page 1 (the tab view reports it through the delegate).
  Native::CTabView* tabView = Native::AsTabView(tabs.GetNativeView());
  Native::SelectTabViewItemAtIndex(tabView, 1);
  EXPECT_EQ(tabs.GetSelectedTab(), 1);

  EXPECT_TRUE(tabs.RemoveAllTabs());
  EXPECT_EQ(Native::NumberOfTabViewItems(tabView), 0);
  EXPECT_EQ(tabs.GetSelectedTab(), 1);  // the last stored index: no item is selected
  EXPECT_TRUE(tabs.RemoveAllTabs());    // empty: nothing changes
  EXPECT_EQ(tabs.GetSelectedTab(), 1);
}

TEST_F(ScrollAndTabTest, TheSelectionStoredBeforeCreationIsAppliedWhenPagesExist) {
  Widgets::CTabWidget tabs;
  ASSERT_TRUE(tabs.CreateInWidget(Content()));
  CPage a, b;
  tabs.AddTab(a, "A");
  tabs.AddTab(b, "B");
  tabs.SelectTab(1);
  EXPECT_EQ(tabs.GetSelectedTab(), 1);
}

// The tab view shows a strip of tabs over the selected page: a press on a tab
// selects its page, a press beside the tabs changes nothing, and the page
// stays below the strip when the tab view grows.
TEST_F(ScrollAndTabTest, APressOnATabSelectsItsPageWhichFillsTheTabViewBelowTheStrip) {
  Native::SetFrameSize(window->contentView, Native::MakeSize(400, 300));
  Widgets::CTabWidget tabs;
  ASSERT_TRUE(tabs.CreateInWidget(Content()));
  CPage pages[2];
  for (int i = 0; i < 2; ++i) tabs.AddTab(pages[i], ("Page " + std::to_string(i)).c_str());
  Native::CView* tabView = tabs.GetNativeView();
  auto press = [&](double x) {  // x from the tab view's left, in the middle of the strip
    const Native::NRect bounds = Native::Bounds(tabView);
    const double y = Native::IsFlipped(tabView) ? Native::kTabStripHeight / 2
                                                : bounds.size.height - Native::kTabStripHeight / 2;
    const Native::NPoint at = Native::ConvertPoint(tabView, Native::MakePoint(x, y), nullptr);
    Native::InjectMouseDown(window, 0, at);
    Native::InjectMouseUp(window, 0, at);
  };
  auto pageFillsBelowTheStrip = [&](int page) {
    const Native::NRect frame = Native::Frame(pages[page].GetNativeView());
    const Native::NRect bounds = Native::Bounds(tabView);
    EXPECT_EQ(frame.size.width, bounds.size.width);
    EXPECT_EQ(frame.size.height, bounds.size.height - Native::kTabStripHeight);
    EXPECT_EQ(frame.origin.y, Native::IsFlipped(tabView) ? Native::kTabStripHeight : 0.0);
  };
  pageFillsBelowTheStrip(0);

  press(98);  // the middle of the second tab ("Page 1", about 60 pixels wide from 68)
  EXPECT_EQ(tabs.GetSelectedTab(), 1);
  EXPECT_EQ(Native::Superview(pages[1].GetNativeView()), tabView);
  press(190);  // beside the tabs
  EXPECT_EQ(tabs.GetSelectedTab(), 1);
  press(20);
  EXPECT_EQ(tabs.GetSelectedTab(), 0);

  tabs.SetSize(C2DPoint(300, 250));
  const Native::NRect page = Native::Frame(pages[0].GetNativeView());
  if (Native::IsFlipped(tabView))
    EXPECT_EQ(page.origin.y, Native::kTabStripHeight);
  else
    EXPECT_EQ(page.origin.y + page.size.height, 250 - Native::kTabStripHeight);
}

TEST_F(ScrollAndTabTest, ThePaneShowsItsContentTopDownAndOwnsItOnlyWhenAsked) {
  int deletions = 0;
  Widgets::CScrollablePane pane;
  pane.SetSize(C2DPoint(100, 80));
  ASSERT_TRUE(pane.CreateInWidget(Content()));
  Native::CScrollView* scrollView = Native::AsScrollView(pane.GetNativeView());
  EXPECT_TRUE(Native::IsFlipped(Native::ClipView(scrollView)));
  EXPECT_TRUE(Native::AutohidesScrollers(scrollView));
  EXPECT_EQ(Native::VerticalLineScroll(scrollView), 1);

  CPage* first = new CPage(&deletions);
  first->SetSize(C2DPoint(100, 300));
  ASSERT_TRUE(first->CreateInWidget(pane));
  pane.SetContent(first, true);
  EXPECT_EQ(Native::DocumentView(scrollView), first->GetNativeView());
  EXPECT_EQ(first->GetPosition(), C2DPoint(0, 0));  // top-left of the document area

  pane.SetContent(first, true);  // the same owned content again: kept
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(pane.GetContent(), first);

  CPage borrowed(&deletions);
  ASSERT_TRUE(borrowed.CreateInWidget(pane));
  pane.SetContent(&borrowed, false);  // replaces the owned one: deleted
  EXPECT_EQ(deletions, 1);
  CPage* last = new CPage(&deletions);
  ASSERT_TRUE(last->CreateInWidget(pane));
  pane.SetContent(last, true);  // the borrowed one stays alive
  EXPECT_EQ(deletions, 1);
  pane.SetHasVerticalScroller(true);
  EXPECT_TRUE(Native::HasVerticalScroller(scrollView));
  pane.SetContent(nullptr, false);
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(Native::DocumentView(scrollView), nullptr);
}

// A pane resized once it shows its bars (as a dialog's page is when its tab
// view places it) keeps its clip view beside them: the document's first line
// at the pane's top, the vertical bar's whole height beside it.
TEST_F(ScrollAndTabTest, AResizedPaneKeepsTheDocumentsTopInViewBesideItsBar) {
  Widgets::CScrollablePane pane;
  pane.SetSize(C2DPoint(100, 80));
  ASSERT_TRUE(pane.CreateInWidget(Content()));
  CPage document;
  document.SetSize(C2DPoint(80, 300));
  ASSERT_TRUE(document.CreateInWidget(pane));
  pane.SetContent(&document, false);
  pane.SetHasHorizontalScroller(true);
  pane.SetHasVerticalScroller(true);
  Native::CScrollView* scrollView = Native::AsScrollView(pane.GetNativeView());
  // A view's rectangle and top-left corner in the window.
  auto inWindow = [](Native::CView* view) { return Native::ConvertRect(view, Native::Bounds(view), nullptr); };
  auto topLeft = [&](Native::CView* view) {
    const Native::NRect r = inWindow(view);
    return Native::MakePoint(r.origin.x, Native::MaxY(r));
  };
  for (const C2DPoint& size : {C2DPoint(120, 90), C2DPoint(110, 60), C2DPoint(110, 200)}) {
    SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
    pane.SetSize(size);
    Native::CView* clip = Native::ClipView(scrollView);
    EXPECT_EQ(topLeft(clip), topLeft(pane.GetNativeView()));
    EXPECT_EQ(inWindow(clip).size, Native::MakeSize(size.x - Native::kScrollerWidth, size.y));
    EXPECT_EQ(topLeft(document.GetNativeView()), topLeft(pane.GetNativeView()));
  }
  pane.SetContent(nullptr, false);
}

// A wheel over the content scrolls it three lines a notch, down for a notch
// towards the user, and no further than the document's ends.
TEST_F(ScrollAndTabTest, AWheelOverTheContentScrollsThePaneWithinTheDocument) {
  Widgets::CScrollablePane pane;
  pane.SetSize(C2DPoint(100, 80));
  ASSERT_TRUE(pane.CreateInWidget(Content()));
  pane.SetVerticalLineScroll(20);
  CPage document;
  document.SetSize(C2DPoint(100, 300));
  ASSERT_TRUE(document.CreateInWidget(pane));
  pane.SetContent(&document, false);
  Native::CScrollView* scrollView = Native::AsScrollView(pane.GetNativeView());
  Native::CView* clip = Native::ClipView(scrollView);
  const Native::NRect frame = Native::Frame(pane.GetNativeView());
  const Native::NPoint over = Native::ConvertPoint(Native::Superview(pane.GetNativeView()),
                                                   Native::MakePoint(frame.origin.x + 50, frame.origin.y + 40), nullptr);
  const double overflow = 300 - Native::Bounds(clip).size.height;
  struct SNotch {
    double deltaY;
    double top;  // the first document line shown after it
  };
  for (const SNotch& notch : {SNotch{-1, 60}, SNotch{-2, std::min(180.0, overflow)}, SNotch{-5, overflow},
                              SNotch{1, overflow - 60}, SNotch{9, 0}}) {
    Native::InjectScrollWheel(window, over, notch.deltaY);
    EXPECT_EQ(Native::Bounds(clip).origin.y, notch.top) << notch.deltaY;
  }
  pane.SetContent(nullptr, false);
}

}  // namespace
