#include "Platform/Native/KeyViewLoop.h"

#include <algorithm>

#include "Platform/Native/ScrollView.h"
#include "Platform/Native/View.h"
#include "Platform/Native/Window.h"

namespace Platform {
namespace Native {

namespace {

// A key view, or what a scroll view shows of its document, in reading order
// as one block.
struct SItem {
  std::vector<CView*> views;
  double top;  // down from the top of the coordinates it was placed in
  double left;
  double height;
};

bool IsScrolledClip(CView* view) {
  CScrollView* scrollView = AsScrollView(Superview(view));
  return scrollView != nullptr && ClipView(scrollView) == view;
}

SItem Place(CView* view, CView* space) {
  const NRect r = ConvertRect(view, Bounds(view), space);
  const bool topDown = space != nullptr && IsFlipped(space);
  return SItem{{}, topDown ? r.origin.y : -MaxY(r), r.origin.x, r.size.height};
}

bool IsCandidate(CView* view) {
  return IsEnabled(view) && !IsEmptyRect(Bounds(view)) && SendBool(view, "canBecomeKeyView");
}

std::vector<CView*> Order(std::vector<SItem>& items);

// The key views below `view`, placed in the coordinates of `space` (null: the
// window's); a clip view's document is ordered in its own coordinates, so
// that what is scrolled out of sight keeps its place among the rest.
void Collect(CView* view, CView* space, std::vector<SItem>& items) {
  for (CView* sub : Subviews(view)) {
    if (IsHidden(sub)) continue;
    if (IsScrolledClip(sub)) {
      std::vector<SItem> inner;
      Collect(sub, sub, inner);
      SItem block = Place(sub, space);
      block.views = Order(inner);
      if (!block.views.empty()) items.push_back(block);
      continue;
    }
    if (IsCandidate(sub)) {
      items.push_back(Place(sub, space));
      items.back().views.push_back(sub);
    }
    Collect(sub, space, items);
  }
}

std::vector<CView*> Order(std::vector<SItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const SItem& a, const SItem& b) { return a.top < b.top; });
  std::vector<CView*> order;
  for (size_t row = 0; row < items.size();) {
    size_t end = row + 1;
    while (end < items.size() && items[end].top - items[row].top <= std::min(items[row].height, items[end].height) / 2)
      ++end;
    std::stable_sort(items.begin() + long(row), items.begin() + long(end),
                     [](const SItem& a, const SItem& b) { return a.left < b.left; });
    for (size_t i = row; i < end; ++i) order.insert(order.end(), items[i].views.begin(), items[i].views.end());
    row = end;
  }
  return order;
}

}  // namespace

std::vector<CView*> KeyViewLoop(CWindow* window) {
  CView* content = ContentView(window);
  std::vector<SItem> items;
  if (content == nullptr || IsHidden(content)) return {};
  if (IsCandidate(content)) {
    items.push_back(Place(content, nullptr));
    items.back().views.push_back(content);
  }
  Collect(content, nullptr, items);
  return Order(items);
}

bool SelectNextKeyView(CWindow* window, bool forward) {
  const std::vector<CView*> loop = KeyViewLoop(window);
  if (loop.empty()) return false;
  CView* current = FirstResponder(window);
  const auto at = std::find(loop.begin(), loop.end(), current);
  const long count = long(loop.size());
  long index = at != loop.end() ? long(at - loop.begin()) : (forward ? -1 : count);
  for (long tried = 0; tried < count; ++tried) {
    index = ((forward ? index + 1 : index - 1) % count + count) % count;
    CView* next = loop[size_t(index)];
    Retain(next);
    if (next == current) Send(next, "selectText:");
    const bool taken = MakeFirstResponder(window, next) && FirstResponder(window) == next;
    if (taken) ScrollViewToVisible(next);
    Release(next);
    if (taken) return true;
  }
  return false;
}

void ScrollViewToVisible(CView* view) {
  for (CView* inner = view; inner != nullptr; inner = Superview(inner)) {
    CView* clip = Superview(inner);
    CScrollView* scrollView = AsScrollView(Superview(clip));
    if (clip == nullptr || scrollView == nullptr || ClipView(scrollView) != clip) continue;
    const NRect wanted = ConvertRect(view, Bounds(view), clip);
    const NRect shown = Bounds(clip);
    NPoint origin = shown.origin;
    // The far edge first, so that the near edge wins when the view is larger.
    if (MaxX(wanted) > MaxX(shown)) origin.x = MaxX(wanted) - shown.size.width;
    if (wanted.origin.x < origin.x) origin.x = wanted.origin.x;
    const bool topDown = IsFlipped(clip);
    if (topDown) {
      if (MaxY(wanted) > origin.y + shown.size.height) origin.y = MaxY(wanted) - shown.size.height;
      if (wanted.origin.y < origin.y) origin.y = wanted.origin.y;
    } else {
      if (wanted.origin.y < origin.y) origin.y = wanted.origin.y;
      if (MaxY(wanted) > origin.y + shown.size.height) origin.y = MaxY(wanted) - shown.size.height;
    }
    if (!(origin == shown.origin)) ScrollClipViewTo(scrollView, origin);
  }
}

}  // namespace Native
}  // namespace Platform
