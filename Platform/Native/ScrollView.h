#pragma once
// Scroll views and tab views.
//
// A scroll view (flipped) holds a clip view (its content view) that shows part
// of a document view, placed at the clip view's origin; scrolling moves the
// clip view's bounds origin. The scroll bars asked for stand at the right and
// bottom edges, the clip view filling the rest; with autohiding, a bar shows
// only while the document is longer (wider) than the clip view. The bars
// follow the sizes of the scroll view and of the document as they change: a
// drag on a bar's thumb scrolls along, a press in its track scrolls a page
// towards the press, and the wheel over a bar scrolls lines (with Shift,
// sideways); over the document the wheel goes on up the views.
//
// A tab view holds items, each with a label and a view; the selected item's
// view is the tab view's one subview, filling it below a strip of tabs, one
// per item, that a press selects (and the left and right arrows, while the
// keyboard is on the tabs: a tab view takes part in the key-view loop, its
// focus ring round the selected tab). Every selection, whether in
// code, by the user or after a removal, is reported to the delegate as
// "tabView:didSelectTabViewItem:" with the item as the object argument (its
// tab view through TabViewOfItem).
//
// [main] for everything here.

#include <string>
#include <vector>

#include "Platform/Native/View.h"

namespace Platform {
namespace Native {

// The objects' fields are the layer's own: callers use the functions below.
class NATIVE_API CScrollView : public CView {
public:
  CView* clipView = nullptr;  // a subview
  bool hasHorizontalScroller = false;
  bool hasVerticalScroller = false;
  bool autohidesScrollers = false;
  double horizontalLineScroll = 10;
  double verticalLineScroll = 10;
  bool showsHorizontalScroller = false;  // asked for and, with autohiding, needed
  bool showsVerticalScroller = false;
  int draggedScroller = 0;  // while a thumb is dragged: kVerticalScroller or kHorizontalScroller
  double thumbGrab = 0;     // where along the dragged thumb the pointer holds it
};

// The width of a vertical scroll bar, the height of a horizontal one.
constexpr double kScrollerWidth = 15;
// The lines a notch of the wheel scrolls.
constexpr double kLinesPerWheelNotch = 3;
enum EScroller : int { kVerticalScroller = 1, kHorizontalScroller = 2 };

NATIVE_API CClass* ScrollViewClass();
NATIVE_API CScrollView* AsScrollView(CObject* object);
NATIVE_API CView* ClipView(const CScrollView* scrollView);
// The new clip view takes the old one's place and document view stays out: set it again.
NATIVE_API void SetClipView(CScrollView* scrollView, CView* clipView);
NATIVE_API CView* DocumentView(const CScrollView* scrollView);
NATIVE_API void SetDocumentView(CScrollView* scrollView, CView* documentView);  // null removes it
NATIVE_API void SetHasHorizontalScroller(CScrollView* scrollView, bool has);
NATIVE_API void SetHasVerticalScroller(CScrollView* scrollView, bool has);
NATIVE_API bool HasHorizontalScroller(const CScrollView* scrollView);
NATIVE_API bool HasVerticalScroller(const CScrollView* scrollView);
// Whether the bar stands in the scroll view now (asked for and, with
// autohiding, needed by the document).
NATIVE_API bool ShowsScroller(const CScrollView* scrollView, EScroller scroller);
NATIVE_API void SetAutohidesScrollers(CScrollView* scrollView, bool autohides);
NATIVE_API bool AutohidesScrollers(const CScrollView* scrollView);
NATIVE_API void SetLineScroll(CScrollView* scrollView, double horizontal, double vertical);
NATIVE_API double HorizontalLineScroll(const CScrollView* scrollView);
NATIVE_API double VerticalLineScroll(const CScrollView* scrollView);
NATIVE_API void ScrollClipViewTo(CScrollView* scrollView, const NPoint& origin);
// Moves what the clip view shows down the document by `lines` vertical line
// scrolls (up when negative), no further than the document's ends.
NATIVE_API void ScrollLinesDown(CScrollView* scrollView, double lines);

// The height of a tab view's strip of tabs, at its top.
constexpr double kTabStripHeight = 24;

class CTabView;
class NATIVE_API CTabViewItem : public CObject {
public:
  std::string label;
  CView* view = nullptr;        // retained
  CTabView* tabView = nullptr;  // the tab view holding the item
};

class NATIVE_API CTabView : public CView {
public:
  std::vector<CTabViewItem*> items;  // retained
  CTabViewItem* selected = nullptr;
  CObject* delegate = nullptr;  // not retained
};

NATIVE_API CClass* TabViewClass();
NATIVE_API CTabView* AsTabView(CObject* object);
NATIVE_API CTabViewItem* AsTabViewItem(CObject* object);
NATIVE_API CTabViewItem* CreateTabViewItem();  // one reference for the caller
NATIVE_API void SetTabItemLabel(CTabViewItem* item, const char* label);
NATIVE_API std::string TabItemLabel(const CTabViewItem* item);
NATIVE_API void SetTabItemView(CTabViewItem* item, CView* view);
NATIVE_API CView* TabItemView(const CTabViewItem* item);
NATIVE_API CTabView* TabViewOfItem(const CTabViewItem* item);
NATIVE_API void SetTabViewDelegate(CTabView* tabView, CObject* delegate);
NATIVE_API void AddTabViewItem(CTabView* tabView, CTabViewItem* item);  // retains it
// Removing the selected item selects the first remaining one, if any.
NATIVE_API void RemoveTabViewItem(CTabView* tabView, CTabViewItem* item);
NATIVE_API int NumberOfTabViewItems(const CTabView* tabView);
NATIVE_API CTabViewItem* TabViewItemAtIndex(const CTabView* tabView, int index);
NATIVE_API int IndexOfTabViewItem(const CTabView* tabView, const CTabViewItem* item);  // -1 when absent
NATIVE_API void SelectTabViewItem(CTabView* tabView, CTabViewItem* item);
NATIVE_API void SelectTabViewItemAtIndex(CTabView* tabView, int index);  // outside: nothing
NATIVE_API CTabViewItem* SelectedTabViewItem(const CTabView* tabView);

}  // namespace Native
}  // namespace Platform
