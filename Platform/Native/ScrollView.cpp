#include "Platform/Native/ScrollView.h"

#include <algorithm>

#include "Platform/Native/ControlDrawing.h"
#include "Platform/Native/Event.h"

namespace Platform {
namespace Native {

namespace {

CObject* MakeScrollView() { return new CScrollView; }
CObject* MakeTabView() { return new CTabView; }
CObject* MakeTabViewItem() { return new CTabViewItem; }

// The clip view fills the scroll view.
void FitClipView(CScrollView* scrollView) {
  if (scrollView->clipView == nullptr) return;
  const NRect bounds = Bounds(scrollView);
  SetFrame(scrollView->clipView, MakeRect(0, 0, bounds.size.width, bounds.size.height));
}

void TabItemDealloc(CObject* self, Selector selector, CMessage& message) {
  CTabViewItem* item = static_cast<CTabViewItem*>(self);
  Release(item->view);
  item->view = nullptr;
  SendSuper(self, ObjectClass(), selector, message);
}

void TabViewDealloc(CObject* self, Selector selector, CMessage& message) {
  CTabView* tabView = static_cast<CTabView*>(self);
  std::vector<CTabViewItem*> items;
  items.swap(tabView->items);
  tabView->selected = nullptr;
  for (CTabViewItem* item : items) {
    item->tabView = nullptr;
    Release(item);
  }
  SendSuper(self, ViewClass(), selector, message);
}

CClass* TabViewItemClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NTabViewItem", ObjectClass(), &MakeTabViewItem);
    AddMethod(c, "dealloc", &TabItemDealloc);
    return c;
  }();
  return cls;
}

// The selected page fills the tab view below the strip of tabs.
NRect PageFrame(CTabView* tabView) {
  const NRect bounds = Bounds(tabView);
  const double height = std::max(0.0, bounds.size.height - kTabStripHeight);
  return MakeRect(bounds.origin.x, IsFlipped(tabView) ? bounds.origin.y + kTabStripHeight : bounds.origin.y,
                  bounds.size.width, height);
}

void ShowSelected(CTabView* tabView) {
  for (CView* sub : Subviews(tabView)) RemoveFromSuperview(sub);
  SetNeedsDisplay(tabView, true);
  CTabViewItem* item = tabView->selected;
  if (item == nullptr || item->view == nullptr) return;
  AddSubview(tabView, item->view);
  SetFrame(item->view, PageFrame(tabView));
}

void Select(CTabView* tabView, CTabViewItem* item);

// The tabs side by side from the strip's left, each as wide as its label.
const double kTabTextSize = 12;
const double kTabPadding = 10;
const double kFirstTabX = 6;

std::vector<SBox> TabBoxes(CTabView* tabView, cairo_t* cr) {
  std::vector<SBox> boxes;
  double x = kFirstTabX;
  for (CTabViewItem* item : tabView->items) {
    const double width = TextWidth(cr, item->label, kTabTextSize, true) + 2 * kTabPadding;  // room for the bold label
    boxes.push_back(SBox{x, 2, width, kTabStripHeight - 2});
    x += width + 2;
  }
  return boxes;
}

void TabViewDrawRect(CObject* self, Selector, CMessage&) {
  CTabView* tabView = static_cast<CTabView*>(self);
  cairo_t* cr = BeginTopDownDrawing(tabView);
  if (cr == nullptr) return;
  const double width = Bounds(tabView).size.width;
  FillBox(cr, SBox{0, kTabStripHeight - 1, width, 1}, 0.6);
  const std::vector<SBox> boxes = TabBoxes(tabView, cr);
  for (size_t i = 0; i < boxes.size(); ++i) {
    const bool selected = tabView->items[i] == tabView->selected;
    const SBox& box = boxes[i];
    FillBox(cr, box, selected ? 1.0 : 0.85);
    FrameBox(cr, box, 0.6);
    // The selected tab opens onto its page.
    if (selected) FillBox(cr, SBox{box.x + 1, kTabStripHeight - 1, box.width - 2, 1}, 1.0);
    DrawCentredText(cr, tabView->items[i]->label, box, kTabTextSize, selected);
  }
  cairo_restore(cr);
}

// A press on a tab selects its page.
void TabViewMouseDown(CObject* self, Selector, CMessage& message) {
  CTabView* tabView = static_cast<CTabView*>(self);
  CEvent* event = AsEvent(message.object);
  if (event == nullptr) return;
  const NPoint local = ConvertPoint(nullptr, LocationInWindow(event), tabView);
  const NRect bounds = Bounds(tabView);
  const double fromTop = IsFlipped(tabView) ? local.y - bounds.origin.y : MaxY(bounds) - local.y;
  const double fromLeft = local.x - bounds.origin.x;
  if (fromTop < 0 || fromTop >= kTabStripHeight) return;
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  const std::vector<SBox> boxes = TabBoxes(tabView, cr);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (fromLeft >= boxes[i].x && fromLeft < boxes[i].x + boxes[i].width) {
      if (tabView->items[i] != tabView->selected) Select(tabView, tabView->items[i]);
      return;
    }
  }
}

void AnswerYes(CObject*, Selector, CMessage& message) { message.boolResult = true; }

void Select(CTabView* tabView, CTabViewItem* item) {
  tabView->selected = item;
  ShowSelected(tabView);
  if (item == nullptr || tabView->delegate == nullptr) return;
  Retain(tabView);
  Retain(item);
  CMessage message;
  message.object = item;
  Send(tabView->delegate, "tabView:didSelectTabViewItem:", message);
  Release(item);
  Release(tabView);
}

}  // namespace

CClass* ScrollViewClass() {
  static CClass* cls = DefineBuiltinClass("NScrollView", ViewClass(), &MakeScrollView);
  return cls;
}

CScrollView* AsScrollView(CObject* object) {
  return IsKindOf(object, ScrollViewClass()) ? static_cast<CScrollView*>(object) : nullptr;
}

CView* ClipView(const CScrollView* scrollView) {
  if (scrollView == nullptr) return nullptr;
  if (scrollView->clipView == nullptr) {
    // Made on first use, so that a scroll view made through CreateView has one too.
    CScrollView* mutableView = const_cast<CScrollView*>(scrollView);
    CView* clip = CreateView(nullptr, MakeRect(0, 0, 0, 0));
    AddSubview(mutableView, clip);
    mutableView->clipView = clip;
    Release(clip);
    FitClipView(mutableView);
  }
  return scrollView->clipView;
}

void SetClipView(CScrollView* scrollView, CView* clipView) {
  if (scrollView == nullptr || clipView == nullptr || clipView == scrollView->clipView) return;
  if (scrollView->clipView != nullptr) RemoveFromSuperview(scrollView->clipView);
  AddSubview(scrollView, clipView);
  scrollView->clipView = clipView;
  FitClipView(scrollView);
}

CView* DocumentView(const CScrollView* scrollView) {
  CView* clip = ClipView(scrollView);
  return clip != nullptr && !clip->subviews.empty() ? clip->subviews.front() : nullptr;
}

void SetDocumentView(CScrollView* scrollView, CView* documentView) {
  CView* clip = ClipView(scrollView);
  if (clip == nullptr) return;
  CView* old = DocumentView(scrollView);
  if (old == documentView) return;
  Retain(documentView);
  if (old != nullptr) RemoveFromSuperview(old);
  if (documentView != nullptr) {
    RemoveFromSuperview(documentView);
    AddSubview(clip, documentView);
    SetFrameOrigin(documentView, MakePoint(0, 0));  // the document starts at the clip view's origin
  }
  Release(documentView);
  SetBoundsOrigin(clip, MakePoint(0, 0));
}

void SetHasHorizontalScroller(CScrollView* scrollView, bool has) {
  if (scrollView != nullptr) scrollView->hasHorizontalScroller = has;
}
void SetHasVerticalScroller(CScrollView* scrollView, bool has) {
  if (scrollView != nullptr) scrollView->hasVerticalScroller = has;
}
bool HasHorizontalScroller(const CScrollView* scrollView) { return scrollView != nullptr && scrollView->hasHorizontalScroller; }
bool HasVerticalScroller(const CScrollView* scrollView) { return scrollView != nullptr && scrollView->hasVerticalScroller; }
void SetAutohidesScrollers(CScrollView* scrollView, bool autohides) {
  if (scrollView != nullptr) scrollView->autohidesScrollers = autohides;
}
bool AutohidesScrollers(const CScrollView* scrollView) { return scrollView != nullptr && scrollView->autohidesScrollers; }
void SetLineScroll(CScrollView* scrollView, double horizontal, double vertical) {
  if (scrollView == nullptr) return;
  scrollView->horizontalLineScroll = horizontal;
  scrollView->verticalLineScroll = vertical;
}
double HorizontalLineScroll(const CScrollView* scrollView) { return scrollView != nullptr ? scrollView->horizontalLineScroll : 0; }
double VerticalLineScroll(const CScrollView* scrollView) { return scrollView != nullptr ? scrollView->verticalLineScroll : 0; }

void ScrollClipViewTo(CScrollView* scrollView, const NPoint& origin) { SetBoundsOrigin(ClipView(scrollView), origin); }

void ScrollLinesDown(CScrollView* scrollView, double lines) {
  CView* clip = ClipView(scrollView);
  CView* document = DocumentView(scrollView);
  if (document == nullptr || lines == 0) return;
  const NRect visible = Bounds(clip);
  const double overflow = std::max(0.0, Frame(document).size.height - visible.size.height);
  // Down the document is a larger origin in a top-down clip view, a smaller
  // one in a bottom-up one, whose document starts at the bottom.
  const double step = lines * scrollView->verticalLineScroll;
  const double wanted = IsFlipped(clip) ? visible.origin.y + step : visible.origin.y - step;
  const double y = std::max(0.0, std::min(overflow, wanted));
  if (y != visible.origin.y) SetBoundsOrigin(clip, MakePoint(visible.origin.x, y));
}

CClass* TabViewClass() {
  static CClass* cls = [] {
    CClass* c = DefineBuiltinClass("NTabView", ViewClass(), &MakeTabView);
    AddMethod(c, "dealloc", &TabViewDealloc);
    AddMethod(c, "drawRect:", &TabViewDrawRect);
    AddMethod(c, "mouseDown:", &TabViewMouseDown);
    AddMethod(c, "acceptsFirstMouse:", &AnswerYes);
    return c;
  }();
  return cls;
}

CTabView* AsTabView(CObject* object) { return IsKindOf(object, TabViewClass()) ? static_cast<CTabView*>(object) : nullptr; }
CTabViewItem* AsTabViewItem(CObject* object) {
  return IsKindOf(object, TabViewItemClass()) ? static_cast<CTabViewItem*>(object) : nullptr;
}

CTabViewItem* CreateTabViewItem() { return static_cast<CTabViewItem*>(CreateInstance(TabViewItemClass())); }

void SetTabItemLabel(CTabViewItem* item, const char* label) {
  if (item != nullptr) item->label = label != nullptr ? label : "";
}
std::string TabItemLabel(const CTabViewItem* item) { return item != nullptr ? item->label : std::string(); }

void SetTabItemView(CTabViewItem* item, CView* view) {
  if (item == nullptr || item->view == view) return;
  Retain(view);
  if (item->view != nullptr && item->tabView != nullptr && item->tabView->selected == item) RemoveFromSuperview(item->view);
  Release(item->view);
  item->view = view;
  if (item->tabView != nullptr && item->tabView->selected == item) ShowSelected(item->tabView);
}

CView* TabItemView(const CTabViewItem* item) { return item != nullptr ? item->view : nullptr; }
CTabView* TabViewOfItem(const CTabViewItem* item) { return item != nullptr ? item->tabView : nullptr; }

void SetTabViewDelegate(CTabView* tabView, CObject* delegate) {
  if (tabView != nullptr) tabView->delegate = delegate;
}

void AddTabViewItem(CTabView* tabView, CTabViewItem* item) {
  if (tabView == nullptr || item == nullptr || item->tabView != nullptr) return;
  Retain(item);
  item->tabView = tabView;
  tabView->items.push_back(item);
}

void RemoveTabViewItem(CTabView* tabView, CTabViewItem* item) {
  if (tabView == nullptr || item == nullptr || item->tabView != tabView) return;
  auto& items = tabView->items;
  items.erase(std::remove(items.begin(), items.end(), item), items.end());
  item->tabView = nullptr;
  const bool wasSelected = tabView->selected == item;
  if (wasSelected) {
    tabView->selected = nullptr;
    if (item->view != nullptr) RemoveFromSuperview(item->view);
  }
  Release(item);
  if (wasSelected && !items.empty()) Select(tabView, items.front());
}

int NumberOfTabViewItems(const CTabView* tabView) { return tabView != nullptr ? static_cast<int>(tabView->items.size()) : 0; }

CTabViewItem* TabViewItemAtIndex(const CTabView* tabView, int index) {
  if (index < 0 || index >= NumberOfTabViewItems(tabView)) return nullptr;
  return tabView->items[static_cast<size_t>(index)];
}

int IndexOfTabViewItem(const CTabView* tabView, const CTabViewItem* item) {
  for (int i = 0; i < NumberOfTabViewItems(tabView); ++i)
    if (tabView->items[static_cast<size_t>(i)] == item) return i;
  return -1;
}

void SelectTabViewItem(CTabView* tabView, CTabViewItem* item) {
  if (tabView == nullptr || item == nullptr || item->tabView != tabView || tabView->selected == item) return;
  Select(tabView, item);
}

void SelectTabViewItemAtIndex(CTabView* tabView, int index) { SelectTabViewItem(tabView, TabViewItemAtIndex(tabView, index)); }

CTabViewItem* SelectedTabViewItem(const CTabView* tabView) { return tabView != nullptr ? tabView->selected : nullptr; }

}  // namespace Native
}  // namespace Platform
